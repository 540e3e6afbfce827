/*
 * Builds the bytes of empty saved places and runs UpdateTopTen for tests, setting fields of the
 * caller's GameState before each call.
 */
#include "support/top_ten_games.h"

#include "results/top_ten_store.h"

namespace sormilot::support {

std::string emptyPairs(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += " 0 \r\n\r\n";
    }
    return bytes;
}

TopTenOutcome finishGame(HeadlessBackend& headless, GameState& state, const std::string& name,
                         float points) {
    state.PlayerName = name;
    state.FinalPoints = points;
    Platform platform = headless.platform();
    return UpdateTopTen(platform, state);
}

void backFromDetails(HeadlessBackend& headless, GameState& state) {
    state.BackFromDetails = 1;
    Platform platform = headless.platform();
    UpdateTopTen(platform, state);
    // Cleared again so that a later finishGame on the same state starts with the flag at 0.
    state.BackFromDetails = 0;
}

}  // namespace sormilot::support
