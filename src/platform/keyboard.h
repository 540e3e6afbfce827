#pragma once

#include "text/key_text.h"

namespace sormilot {

// The key buffer. Contract: a frame changed since the last poll is on screen before the buffer
// is looked at, so that the player has seen what the key answers.
class Keyboard {
  public:
    virtual ~Keyboard() = default;

    // The oldest queued key, or an empty text when none is waiting. Never waits for a key.
    virtual KeyText poll() = 0;
};

}  // namespace sormilot
