#pragma once

#include <string>

#include "game/game_state.h"
#include "platform/headless/headless_platform.h"

namespace sormilot::support {

// The bytes of `count` empty places of a saved list: a score of 0 and no name each.
std::string emptyPairs(int count);

// The top-ten update after a test by `name` with `points`, as the flow runs it.
void finishGame(HeadlessPlatform& headless, GameState& state, const std::string& name,
                float points);

// The update after the details screen, with the flag set and cleared as the flow does.
void backFromDetails(HeadlessPlatform& headless, GameState& state);

}  // namespace sormilot::support
