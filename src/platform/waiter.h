#pragma once

#include <chrono>

namespace sormilot {

// Lets time pass while the game waits on something outside it, such as another program's lock.
class Waiter {
  public:
    virtual ~Waiter() = default;

    // Returns after at most `duration`, sooner when an event came. What was drawn is shown
    // first; closing the window, or a stop signal that came before or during the wait, throws
    // QuitRequested.
    virtual void waitFor(std::chrono::milliseconds duration) = 0;

    // Ends the wait in progress at once, or else the next one; safe on any thread.
    virtual void wake() = 0;
};

}  // namespace sormilot
