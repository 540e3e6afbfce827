#pragma once

#include "platform/time_of_day.h"

namespace sormilot {

// The local time of day from the precise system clock: GetLocalTime may step only at the
// system's tick.
class WindowsTimeOfDay final : public TimeOfDay {
  public:
    std::chrono::nanoseconds sinceMidnight() override;
};

}  // namespace sormilot
