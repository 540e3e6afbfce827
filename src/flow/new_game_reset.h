#pragma once

#include "game/game_state.h"

namespace sormilot {

// Clears the last test's counts, statistics and points before a new game; everything else,
// the name, the menu line, the previous target and the list among them, is kept.
void ResetForNewGame(GameState& state);

}  // namespace sormilot
