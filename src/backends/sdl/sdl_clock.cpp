#include "backends/sdl/sdl_clock.h"

#include <thread>

namespace sormilot {

namespace {

// Woken this much after the tick, so that the read is surely past it.
constexpr std::chrono::microseconds kPastTick{100};

}  // namespace

float SdlClock::read() {
    presenter_.presentChanges(PresentWhen::Now);
    restIfOnlyReading();
    return day_clock_.read();
}

void SdlClock::restIfOnlyReading() {
    if (!idle_.restBeforeClockRead(IdleWait::Clock::now(), framebuffer_.version())) {
        return;
    }
    // Keys that come meanwhile wait in the queue; only the window's own events need handling.
    events_.drain();
    std::this_thread::sleep_for(day_clock_.untilNextTick() + kPastTick);
}

}  // namespace sormilot
