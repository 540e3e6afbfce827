#pragma once

#include "game/game_state.h"
#include "platform/platform.h"

namespace sormilot {

// Computes FinalPoints and draws the results with the top-ten caption and frame on a cleared
// screen; the list and the menu are drawn over it afterwards.
void ShowResults(Platform& platform, GameState& state);

}  // namespace sormilot
