#pragma once

#include "game/game_state.h"
#include "platform/platform.h"

namespace sormilot {

// The start-up and the screen flow, from the intro to the end of the program.
void RunGame(Platform& platform, GameState& state);

}  // namespace sormilot
