#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "backends/common/day_clock.h"
#include "backends/common/frame_presenter.h"
#include "backends/common/idle_wait.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/picture_display.h"
#include "screen/framebuffer.h"

namespace sormilot {

// The page's canvas: regions of palette indices drawn with putImageData.
class CanvasDisplay final : public PictureDisplay {
  public:
    void showRegions(const Framebuffer& framebuffer,
                     std::span<const PictureRegion> regions) override;
    void showWhole(const Framebuffer& framebuffer) override;
    // The browser composites the canvas once per display frame.
    double refreshPeriod_s() const override { return 1.0 / 60; }
};

// The page's keys as key texts.
class WebKeyboard final : public Keyboard {
  public:
    WebKeyboard(FramePresenter& presenter, const Framebuffer& framebuffer, IdleWait& idle)
        : presenter_(presenter), framebuffer_(framebuffer), idle_(idle) {}

    // Returns a queued key at once; with none, yields to the page until a key comes or the idle
    // policy's wait has passed, so that waiting loops neither spin nor block the page.
    KeyText poll() override;

  private:
    // Moves the page's queued events into keys_.
    void takePageEvents();
    std::optional<KeyText> takeKey();

    FramePresenter& presenter_;
    const Framebuffer& framebuffer_;
    IdleWait& idle_;
    std::deque<KeyText> keys_;
};

// The local time of day read at the start and carried on by the page's monotonic clock. What
// was drawn is on the canvas before the time is taken.
class WebClock final : public Clock {
  public:
    WebClock(FramePresenter& presenter, const Framebuffer& framebuffer, IdleWait& idle,
             TimeOfDay& time_of_day)
        : presenter_(presenter), framebuffer_(framebuffer), idle_(idle), day_clock_(time_of_day) {}

    float read() override;

  private:
    // A loop that only reads the clock yields to the page until the clock's next tick, or the
    // page would neither paint nor take keys; a read after a poll or a drawing is never delayed.
    void restIfOnlyReading();

    FramePresenter& presenter_;
    const Framebuffer& framebuffer_;
    IdleWait& idle_;
    DayClock day_clock_;
};

}  // namespace sormilot
