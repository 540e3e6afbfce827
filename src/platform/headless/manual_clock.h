#pragma once

#include "platform/clock.h"

namespace sormilot {

// A clock that moves only when told: by a fixed step after every read, or set outright.
// Like the real one it starts again at 0 when it passes midnight.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(double start_s = 36000.0, double step_s = 0.0)
        : now_s_(start_s), step_s_(step_s) {}

    float read() override;

    void set(double now_s) { now_s_ = wrapped(now_s); }
    void advance(double seconds) { now_s_ = wrapped(now_s_ + seconds); }
    void setStep(double step_s) { step_s_ = step_s; }
    double now() const { return now_s_; }
    long reads() const { return reads_; }

  private:
    static double wrapped(double seconds);

    double now_s_;
    double step_s_;
    long reads_ = 0;
};

}  // namespace sormilot
