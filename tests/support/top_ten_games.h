#pragma once

#include <string>

#include "backends/headless/headless_backend.h"
#include "game/game_state.h"
#include "results/top_ten_store.h"

namespace sormilot::support {

// The bytes of `count` empty places of a saved list: a score of 0 and no name each.
std::string emptyPairs(int count);

// The top-ten update after a test by `name` with `points`, as the flow runs it.
TopTenOutcome finishGame(HeadlessBackend& headless, GameState& state, const std::string& name,
                         float points);

// The update after the details screen, with the flag set and cleared as the flow does.
void backFromDetails(HeadlessBackend& headless, GameState& state);

}  // namespace sormilot::support
