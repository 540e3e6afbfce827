#pragma once

#include <chrono>
#include <functional>

#include "platform/time_of_day.h"

namespace sormilot {

// Seconds since midnight in whole hundredths, rounded once to a float; 24 hours and more wrap.
float hundredthsOfDay(std::chrono::nanoseconds since_midnight);

// The time of day read once, at construction, and carried on by a steady clock, so that a step
// of the system clock (time synchronisation, summer time, a manual change) moves no reading:
// only midnight brings the readings back to 0.
class DayClock {
  public:
    using SteadyNow = std::function<std::chrono::nanoseconds()>;

    explicit DayClock(TimeOfDay& time_of_day, SteadyNow steady_now = realSteadyNow);

    float read() const;
    // The steady clock's time now, as SteadyNow gives it.
    std::chrono::nanoseconds steadyNow() const { return steady_now_(); }
    // The reading at an earlier or a later moment of the steady clock, given as SteadyNow gives it.
    float readAt(std::chrono::nanoseconds steady) const;
    // How long until a reading gives the next hundredth.
    std::chrono::nanoseconds untilNextTick() const;

  private:
    static std::chrono::nanoseconds realSteadyNow();

    SteadyNow steady_now_;
    std::chrono::nanoseconds start_of_day_;
    std::chrono::nanoseconds start_steady_;
};

}  // namespace sormilot
