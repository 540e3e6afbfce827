#pragma once

#include "results/top_ten_store.h"
#include "screen/screen.h"

namespace sormilot {

// Where the player learns that the list on disk did not take the result as it should: one
// line in the free rows below the menu. A problem report says the same where few look, and
// the list in memory is shown all the same.
inline constexpr int kNoticeRow = 28;
inline constexpr int kNoticeCol = 2;

// Draws the line for the update's outcome on the results screen; nothing when it was Kept, so
// that the ordinary screen stays as it is.
void tellTopTenOutcome(Screen& screen, TopTenOutcome outcome);

}  // namespace sormilot
