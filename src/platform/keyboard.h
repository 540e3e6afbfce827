#pragma once

#include "platform/key_text.h"

namespace sormilot {

class Keyboard {
  public:
    virtual ~Keyboard() = default;

    // The oldest queued key, or an empty text when none is waiting. Never waits for a key.
    virtual KeyText poll() = 0;
};

}  // namespace sormilot
