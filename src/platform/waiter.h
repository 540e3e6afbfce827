#pragma once

#include <chrono>

namespace sormilot {

// Lets time pass while the game waits on something outside it, such as another program's lock.
class Waiter {
  public:
    virtual ~Waiter() = default;

    // Returns after at most `duration`, sooner when an event came. Meanwhile the window stays
    // presented, and closing it or a stop signal throws QuitRequested.
    virtual void waitFor(std::chrono::milliseconds duration) = 0;
};

}  // namespace sormilot
