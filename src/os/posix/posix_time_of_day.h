#pragma once

#include "platform/time_of_day.h"

namespace sormilot {

// The wall clock in the local time zone.
class PosixTimeOfDay final : public TimeOfDay {
  public:
    std::chrono::nanoseconds sinceMidnight() override;
};

}  // namespace sormilot
