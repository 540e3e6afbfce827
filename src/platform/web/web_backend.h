#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <span>

#include "platform/clock.h"
#include "platform/day_clock.h"
#include "platform/frame_presenter.h"
#include "platform/framebuffer.h"
#include "platform/keyboard.h"
#include "platform/picture_display.h"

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
    explicit WebKeyboard(FramePresenter& presenter) : presenter_(presenter) {}

    // Returns a queued key at once; with none, yields to the page until a key comes or a few
    // milliseconds have passed, so that waiting loops neither spin nor block the page.
    KeyText poll() override;

    long polls() const { return polls_; }

  private:
    // Moves the page's queued events into keys_.
    void takePageEvents();

    FramePresenter& presenter_;
    std::deque<KeyText> keys_;
    long polls_ = 0;
};

// The local time of day read at the start and carried on by the page's monotonic clock. What
// was drawn is on the canvas before the time is taken.
class WebClock final : public Clock {
  public:
    WebClock(FramePresenter& presenter, const WebKeyboard& keyboard, const Framebuffer& framebuffer,
             TimeOfDay& time_of_day)
        : presenter_(presenter),
          keyboard_(keyboard),
          framebuffer_(framebuffer),
          day_clock_(time_of_day) {}

    float read() override;

  private:
    // A loop that only reads the clock yields to the page now and then, or the page would
    // neither paint nor take keys; a read after a poll or a drawing is never delayed.
    void restIfOnlyReading();

    FramePresenter& presenter_;
    const WebKeyboard& keyboard_;
    const Framebuffer& framebuffer_;
    DayClock day_clock_;
    long polls_seen_ = -1;
    std::uint64_t version_seen_ = 0;
    std::chrono::steady_clock::time_point reading_since_{};
};

}  // namespace sormilot
