/*
 * Derives the time of day from one wall-clock reading plus the steady time elapsed since. Each
 * reading passes through hundredthsOfDay, which wraps at midnight and cuts to whole hundredths.
 */
#include "backends/common/day_clock.h"

#include <utility>

namespace sormilot {

namespace {

constexpr std::chrono::nanoseconds kDay = std::chrono::hours(24);
constexpr std::chrono::nanoseconds kTick = std::chrono::milliseconds(10);

}  // namespace

float hundredthsOfDay(std::chrono::nanoseconds since_midnight) {
    auto wrapped = since_midnight % kDay;
    // The remainder keeps the sign of its dividend, so -10 ms becomes 86399.99 s rather than a
    // negative time.
    if (wrapped < std::chrono::nanoseconds::zero()) {
        wrapped += kDay;
    }
    const auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(wrapped) / 10;
    return static_cast<float>(static_cast<double>(hundredths.count()) / 100.0);
}

DayClock::DayClock(TimeOfDay& time_of_day, SteadyNow steady_now)
    : steady_now_(std::move(steady_now)),
      start_of_day_(time_of_day.sinceMidnight()),
      start_steady_(steady_now_()) {}

float DayClock::read() const {
    return readAt(steady_now_());
}

float DayClock::readAt(std::chrono::nanoseconds steady) const {
    return hundredthsOfDay(start_of_day_ + (steady - start_steady_));
}

std::chrono::nanoseconds DayClock::untilNextTick() const {
    auto into_tick = (start_of_day_ + (steady_now_() - start_steady_)) % kTick;
    if (into_tick < std::chrono::nanoseconds::zero()) {
        into_tick += kTick;
    }
    // Between just above zero and a full tick: 3 ms into a tick leaves 7 ms, exactly on one leaves
    // 10 ms.
    return kTick - into_tick;
}

std::chrono::nanoseconds DayClock::realSteadyNow() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

}  // namespace sormilot
