#pragma once

#include "game/game_state.h"
#include "platform/platform.h"

namespace sormilot {

// Which finger rests on which home key, the keys named as the keyboard picture labels them,
// drawn below the name prompt, then a wait for any key.
void ShowInstructionScreen(Platform& platform, const GameState& state);

}  // namespace sormilot
