#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/picture_display.h"
#include "screen/framebuffer.h"

namespace sormilot {

// Rectangles, top to bottom, that together hold every pixel in which the pictures differ; only
// the rows from `first_row` to `last_row` are looked at, as no other row can differ.
std::vector<PictureRegion> changedRegions(const std::uint8_t* shown, const std::uint8_t* current,
                                          int first_row = 0, int last_row = kScreenHeight_px - 1);

enum class PresentWhen {
    Now,    // a clock read follows: what was drawn must be on screen before the time is taken
    Paced,  // at most once per display frame
};

// Presents a framebuffer that changed since it was last presented, and only then; nothing
// before the first drawing, and that first frame at once.
class FramePresenter {
  public:
    using Clock = std::chrono::steady_clock;

    struct Stats {
        long presents = 0;
        Clock::duration total{};
        Clock::duration longest{};
    };

    FramePresenter(PictureDisplay& display, const Framebuffer& framebuffer);

    // True when it showed a change.
    bool presentChanges(PresentWhen when);
    // After a present: waits until it is on the screen and returns when it got there, or
    // nothing where the display put it there at once.
    std::optional<Clock::time_point> awaitOnScreen() { return display_.awaitOnScreen(); }

    // True while a change waits to be presented; never before the first drawing.
    bool pending() const;
    // The framebuffer's change count.
    std::uint64_t frameVersion() const { return framebuffer_.version(); }
    // How long a paced present must still wait; zero when it may go now. A paced present that
    // follows a paced present waits the display's animation period, one after a present
    // before a clock read or a key its frame period.
    Clock::duration untilPacedPresent() const;

    // The window lost what it showed (exposed, resized, switched): the next present is whole.
    void repaintAll() { repaint_all_ = true; }

    const Stats& stats() const { return stats_; }

  private:
    PictureDisplay& display_;
    const Framebuffer& framebuffer_;
    std::array<std::uint8_t, kScreenPixelCount> shown_{};
    std::uint64_t shown_version_ = 0;
    bool repaint_all_ = true;
    struct Periods {
        Clock::duration frame;
        Clock::duration animation;
    };
    // Asked of the display when the first paced present needs them: the first frame does not
    // wait for that question.
    const Periods& periods() const;
    mutable std::optional<Periods> periods_;
    Clock::time_point last_present_{};
    bool last_paced_ = false;
    Stats stats_;
};

}  // namespace sormilot
