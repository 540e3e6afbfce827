#include "platform/sdl/sdl_clock.h"

#include <thread>

namespace sormilot {

namespace {

// Reads alone for this long before the first rest.
constexpr std::chrono::milliseconds kReadingBeforeRest{5};
constexpr std::chrono::milliseconds kRest{1};
// Keys that come meanwhile wait in the queue; only the window's own events need handling.
constexpr std::chrono::milliseconds kEventPeriod{10};

}  // namespace

float SdlClock::read() {
    presenter_.presentChanges(PresentWhen::Now);
    restIfOnlyReading();
    return day_clock_.read();
}

void SdlClock::restIfOnlyReading() {
    const auto now = std::chrono::steady_clock::now();
    if (keyboard_.polls() != polls_seen_ || framebuffer_.version() != version_seen_) {
        polls_seen_ = keyboard_.polls();
        version_seen_ = framebuffer_.version();
        reading_since_ = now;
        return;
    }
    if (now - reading_since_ < kReadingBeforeRest) {
        return;
    }
    if (now - events_handled_ >= kEventPeriod) {
        events_.drain();
        events_handled_ = now;
    }
    std::this_thread::sleep_for(kRest);
}

}  // namespace sormilot
