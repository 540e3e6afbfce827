#pragma once

#include <chrono>

namespace sormilot {

// The system's local time of day.
class TimeOfDay {
  public:
    virtual ~TimeOfDay() = default;

    // Time since local midnight, to the precision the system gives; below 24 hours.
    virtual std::chrono::nanoseconds sinceMidnight() = 0;
};

}  // namespace sormilot
