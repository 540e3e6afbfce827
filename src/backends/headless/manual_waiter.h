#pragma once

#include <functional>
#include <thread>

#include "backends/headless/manual_clock.h"
#include "platform/waiter.h"

namespace sormilot {

// Waits for real, since what it waits on is outside the test's control (another process's lock),
// and moves the manual clock on by as much. A test can make a wait end the program, as the
// close button would.
class ManualWaiter final : public Waiter {
  public:
    explicit ManualWaiter(ManualClock& clock) : clock_(clock) {}

    void waitFor(std::chrono::milliseconds duration) override {
        ++waits_;
        if (on_wait_) {
            on_wait_();
        }
        std::this_thread::sleep_for(duration);
        clock_.advance(std::chrono::duration<double>(duration).count());
    }

    // Runs before every wait; it may throw QuitRequested.
    void onWait(std::function<void()> action) { on_wait_ = std::move(action); }
    long waits() const { return waits_; }

  private:
    ManualClock& clock_;
    std::function<void()> on_wait_;
    long waits_ = 0;
};

}  // namespace sormilot
