#pragma once

#include "game/game_state.h"
#include "platform/platform.h"

namespace sormilot {

// The last test's correct keys and mean reaction times by hand and by finger; any key ends it.
void ShowDetails(Platform& platform, const GameState& state);

}  // namespace sormilot
