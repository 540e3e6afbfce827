#pragma once

#include <chrono>
#include <cstdint>

#include "platform/clock.h"
#include "platform/day_clock.h"
#include "platform/frame_presenter.h"
#include "platform/framebuffer.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_keyboard.h"

namespace sormilot {

// The local time of day, carried on from start-up by a steady clock. What was drawn is
// presented before the time is taken.
class SdlClock final : public Clock {
  public:
    SdlClock(SdlEvents& events, FramePresenter& presenter, const SdlKeyboard& keyboard,
             const Framebuffer& framebuffer, TimeOfDay& time_of_day)
        : events_(events),
          presenter_(presenter),
          keyboard_(keyboard),
          framebuffer_(framebuffer),
          day_clock_(time_of_day) {}

    float read() override;

  private:
    // A loop that only reads the clock rests a little between reads, and keeps the window's
    // events handled; a read after a poll or a drawing is never delayed.
    void restIfOnlyReading();

    SdlEvents& events_;
    FramePresenter& presenter_;
    const SdlKeyboard& keyboard_;
    const Framebuffer& framebuffer_;
    DayClock day_clock_;
    long polls_seen_ = -1;
    std::uint64_t version_seen_ = 0;
    std::chrono::steady_clock::time_point reading_since_{};
    std::chrono::steady_clock::time_point events_handled_{};
};

}  // namespace sormilot
