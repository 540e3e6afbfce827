#pragma once

#include <functional>

namespace sormilot {

// Word from the operating system that the program must end (a terminal's Ctrl+C, a shutdown),
// caught for as long as the object lives.
class StopSignals {
  public:
    virtual ~StopSignals() = default;

    // True once a stop has been asked for.
    virtual bool received() const = 0;

    // From now on every stop also calls `wake`, on a thread of the stop signals' own and never
    // inside a signal handler, so that a wait which a signal does not end can be ended at once.
    // A later call replaces it; an empty function ends the calls, and returns only once none
    // is running.
    virtual void setWake(std::function<void()> wake) = 0;
};

}  // namespace sormilot
