#pragma once

#include "platform/clock.h"

namespace sormilot {

// A clock that moves only when told: by a fixed step after every read, or set outright.
// Time runs on without a break, but like the real clock the readings start again at 0 at
// midnight.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(double start_s = 36000.0, double step_s = 0.0)
        : time_s_(start_s), step_s_(step_s) {}

    float read() override;
    void restUntil(float /*earlier*/, double /*seconds*/) override {}

    void set(double time_s) { time_s_ = time_s; }
    void advance(double seconds) { time_s_ += seconds; }
    // The time of day that the next read gives.
    double now() const { return wrapped(time_s_); }
    // Seconds on the unbroken time line, past midnight too.
    double time() const { return time_s_; }

  private:
    static double wrapped(double seconds);

    double time_s_;
    double step_s_;
};

}  // namespace sormilot
