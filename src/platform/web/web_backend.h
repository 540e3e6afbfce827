#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

#include "platform/clock.h"
#include "platform/framebuffer.h"
#include "platform/keyboard.h"

namespace sormilot {

// Draws the framebuffer on the page's canvas when it changed since it was last drawn.
class CanvasPresenter {
  public:
    explicit CanvasPresenter(const Framebuffer& framebuffer) : framebuffer_(framebuffer) {}

    void presentChanges();

  private:
    const Framebuffer& framebuffer_;
    std::uint64_t shown_version_ = 0;
    bool shown_ = false;
};

// The page's keys as key texts.
class WebKeyboard final : public Keyboard {
  public:
    explicit WebKeyboard(CanvasPresenter& presenter) : presenter_(presenter) {}

    // Returns a queued key at once; with none, yields to the page until a key comes or a few
    // milliseconds have passed, so that waiting loops neither spin nor block the page.
    KeyText poll() override;

    long polls() const { return polls_; }

  private:
    // Moves the page's queued events into keys_.
    void takePageEvents();

    CanvasPresenter& presenter_;
    std::deque<KeyText> keys_;
    long polls_ = 0;
};

// The local time of day, monotonic from the start. What was drawn is on the canvas before
// the time is taken.
class WebClock final : public Clock {
  public:
    WebClock(CanvasPresenter& presenter, const WebKeyboard& keyboard,
             const Framebuffer& framebuffer)
        : presenter_(presenter), keyboard_(keyboard), framebuffer_(framebuffer) {}

    float read() override;

  private:
    // A loop that only reads the clock yields to the page now and then, or the page would
    // neither paint nor take keys; a read after a poll or a drawing is never delayed.
    void restIfOnlyReading();

    CanvasPresenter& presenter_;
    const WebKeyboard& keyboard_;
    const Framebuffer& framebuffer_;
    long polls_seen_ = -1;
    std::uint64_t version_seen_ = 0;
    double reading_since_ms_ = 0;
};

}  // namespace sormilot
