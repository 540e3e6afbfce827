#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "backends/headless/manual_clock.h"
#include "platform/waiter.h"

namespace sormilot {

// Waits for real, since what it waits on is outside the test's control (another process's lock),
// and moves the manual clock on by as long as it waited: the whole duration, or until a wake
// ended it. A test can make a wait end the program, as the close button would.
class ManualWaiter final : public Waiter {
  public:
    explicit ManualWaiter(ManualClock& clock) : clock_(clock) {}

    void waitFor(std::chrono::milliseconds duration) override {
        ++waits_;
        if (on_wait_) {
            on_wait_();
        }
        const auto start = std::chrono::steady_clock::now();
        bool woken = false;
        {
            std::unique_lock lock(mutex_);
            woken = woken_.wait_for(lock, duration, [this] { return wake_due_; });
            wake_due_ = false;
        }
        // A loaded machine's oversleep is not the game's: a wait that ran out took `duration`.
        const std::chrono::duration<double> waited =
            woken ? std::min<std::chrono::duration<double>>(
                        std::chrono::steady_clock::now() - start, duration)
                  : std::chrono::duration<double>(duration);
        clock_.advance(waited.count());
    }

    void wake() override {
        {
            const std::lock_guard lock(mutex_);
            wake_due_ = true;
        }
        woken_.notify_all();
    }

    // Runs before every wait; it may throw QuitRequested.
    void onWait(std::function<void()> action) { on_wait_ = std::move(action); }
    long waits() const { return waits_; }

  private:
    ManualClock& clock_;
    std::function<void()> on_wait_;
    long waits_ = 0;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wake_due_ = false;
};

}  // namespace sormilot
