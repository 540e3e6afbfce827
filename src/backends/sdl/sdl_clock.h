#pragma once

#include "backends/common/day_clock.h"
#include "backends/common/frame_presenter.h"
#include "backends/common/idle_wait.h"
#include "backends/sdl/sdl_events.h"
#include "platform/clock.h"
#include "screen/framebuffer.h"

namespace sormilot {

// The local time of day, carried on from start-up by a steady clock. What was drawn is
// presented before the time is taken.
class SdlClock final : public Clock {
  public:
    SdlClock(SdlEvents& events, FramePresenter& presenter, const Framebuffer& framebuffer,
             IdleWait& idle, TimeOfDay& time_of_day)
        : events_(events),
          presenter_(presenter),
          framebuffer_(framebuffer),
          idle_(idle),
          day_clock_(time_of_day) {}

    float read() override;

  private:
    // A loop that only reads the clock sleeps until the next hundredth, the first moment a read
    // can give another value, and keeps the window's events handled; a read after a poll or a
    // drawing is never delayed.
    void restIfOnlyReading();

    SdlEvents& events_;
    FramePresenter& presenter_;
    const Framebuffer& framebuffer_;
    IdleWait& idle_;
    DayClock day_clock_;
};

}  // namespace sormilot
