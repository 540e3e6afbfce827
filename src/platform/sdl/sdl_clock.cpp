#include "platform/sdl/sdl_clock.h"

#include <thread>

namespace sormilot {

namespace {

constexpr long kNanosecondsPerTick = 10'000'000;
// Woken this much after the tick, so that the read is surely past it.
constexpr long kPastTick_ns = 100'000;

std::timespec timeNow() {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    return now;
}

}  // namespace

float secondsOfDay(const std::tm& local_time, long nanoseconds) {
    const long hundredths = nanoseconds / 10'000'000;
    const double seconds = (local_time.tm_hour * 60.0 + local_time.tm_min) * 60.0 +
                           local_time.tm_sec + hundredths / 100.0;
    return static_cast<float>(seconds);
}

float SdlClock::read() {
    presenter_.presentChanges(PresentWhen::Now);
    restIfOnlyReading();
    const std::timespec now = timeNow();
    std::tm local_time{};
    localtime_r(&now.tv_sec, &local_time);
    return secondsOfDay(local_time, now.tv_nsec);
}

void SdlClock::restIfOnlyReading() {
    if (!idle_.restBeforeClockRead(IdleWait::Clock::now(), framebuffer_.version())) {
        return;
    }
    // Keys that come meanwhile wait in the queue; only the window's own events need handling.
    events_.drain();
    const long into_tick_ns = timeNow().tv_nsec % kNanosecondsPerTick;
    std::this_thread::sleep_for(
        std::chrono::nanoseconds(kNanosecondsPerTick - into_tick_ns + kPastTick_ns));
}

}  // namespace sormilot
