#pragma once

#include "platform/keyboard.h"

namespace sormilot {

// Polls until a key arrives, plain or extended, and gives it. A key struck earlier and still
// queued ends the wait at once.
KeyText waitForKey(Keyboard& keyboard);

}  // namespace sormilot
