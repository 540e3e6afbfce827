#pragma once

#include "game/game_state.h"
#include "platform/platform.h"

namespace sormilot {

// The last test's correct keys and mean reaction times by hand and by finger; any key ends it
// and sets BackFromDetails so the results are shown again without a new top-ten entry.
void ShowDetails(Platform& platform, GameState& state);

}  // namespace sormilot
