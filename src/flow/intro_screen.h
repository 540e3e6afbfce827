#pragma once

#include "game/game_state.h"
#include "platform/platform.h"

namespace sormilot {

// The greeting and the scoring rules in the state's language, then a wait for any key. Expects
// the blank screen and colour 10 that the start-up leaves.
void ShowIntroScreen(Platform& platform, const GameState& state);

}  // namespace sormilot
