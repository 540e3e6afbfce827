#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

#include "platform/clock.h"
#include "platform/framebuffer.h"
#include "platform/idle_wait.h"
#include "platform/sdl/frame_presenter.h"
#include "platform/sdl/sdl_events.h"

namespace sormilot {

// Seconds since midnight to hundredths, summed in double and rounded once to a float.
float secondsOfDay(const std::tm& local_time, long nanoseconds);

// The local time of day. What was drawn is presented before the time is taken.
class SdlClock final : public Clock {
  public:
    SdlClock(SdlEvents& events, FramePresenter& presenter, const Framebuffer& framebuffer,
             IdleWait& idle)
        : events_(events), presenter_(presenter), framebuffer_(framebuffer), idle_(idle) {}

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
};

}  // namespace sormilot
