#pragma once

#include "platform/keyboard.h"

namespace sormilot {

// Polls until any key arrives, plain or extended, and throws that key away. A key struck
// earlier and still queued ends the wait at once.
void waitForAnyKey(Keyboard& keyboard);

}  // namespace sormilot
