/*
 * Puts the per-test fields back to their starting values; a new field that gathers results per
 * test must be added here.
 */
#include "flow/new_game_reset.h"

namespace sormilot {

void ResetForNewGame(GameState& state) {
    state.NewEntryRank = 0;
    state.FinalPoints = 0;
    state.CorrectCount = 0;
    for (KeyStats& finger : state.FingerStats) {
        finger = KeyStats{};
    }
    state.ErrorCount = 0;
    state.SpeedPoints = 0;
    state.RightHandStats = KeyStats{};
    state.LeftHandStats = KeyStats{};
    state.TotalTimeSum = 0;
}

}  // namespace sormilot
