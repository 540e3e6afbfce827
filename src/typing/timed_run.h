#pragma once

#include "game/game_state.h"
#include "platform/platform.h"

namespace sormilot {

enum class TestOutcome { Completed, Aborted };

// One typing test on the keyboard picture: a pause of over 2 s, then ringed home keys until
// 100 correct ones (speed points, end message, Enter) or Esc (at once, no speed points). The
// key at the ringed one's place is correct, whatever the layout types there; the labels follow
// the layout, also when it changes during the test.
// Expects the counts and statistics of `state` to be 0; `PreviousTarget` carries over.
TestOutcome RunTest(Platform& platform, GameState& state);

// floor((200 - d)^2) for a test of d seconds between the two clock readings, 0 from 200 s on.
float speedPointsFor(float test_start_s, float test_end_s);

}  // namespace sormilot
