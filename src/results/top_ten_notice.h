#pragma once

#include "game/texts.h"
#include "results/top_ten_store.h"
#include "screen/screen.h"

namespace sormilot {

// Where the player learns that the list on disk did not take the result as it should: one
// line in the free rows below the menu (the texts' notices). A problem report says the same
// where few look, and the list in memory is shown all the same.
// Draws the line for the update's outcome on the results screen; nothing when it was Kept, so
// that the ordinary screen stays as it is.
void tellTopTenOutcome(Screen& screen, const Texts& texts, TopTenOutcome outcome);

}  // namespace sormilot
