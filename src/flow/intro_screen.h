#pragma once

#include "platform/platform.h"

namespace sormilot {

// The greeting and the scoring rules, then a wait for any key. Expects the blank screen,
// the cursor home and colour 10 that the start-up leaves.
void ShowIntroScreen(Platform& platform);

}  // namespace sormilot
