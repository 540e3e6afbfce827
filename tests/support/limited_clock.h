#pragma once

#include <stdexcept>

#include "platform/clock.h"

namespace sormilot::support {

// Passes reads on to another clock and stops a test whose program keeps reading it, as a wait
// that never ends would.
class LimitedClock final : public Clock {
  public:
    explicit LimitedClock(Clock& clock) : clock_(clock) {}

    float read() override {
        if (++reads_ > kMaxReads) {
            throw std::runtime_error("the clock was read a million times: a wait never ended");
        }
        return clock_.read();
    }
    void restUntil(float earlier, double seconds) override { clock_.restUntil(earlier, seconds); }

  private:
    static constexpr long kMaxReads = 1'000'000;
    Clock& clock_;
    long reads_ = 0;
};

}  // namespace sormilot::support
