#pragma once

#include <chrono>
#include <optional>
#include <span>

#include "screen/framebuffer.h"

namespace sormilot {

// A rectangle of the picture, edges included.
struct PictureRegion {
    int left_px = 0;
    int top_px = 0;
    int right_px = kScreenWidth_px - 1;
    int bottom_px = kScreenHeight_px - 1;

    bool operator==(const PictureRegion&) const = default;
};

// Where presented frames go.
class PictureDisplay {
  public:
    virtual ~PictureDisplay() = default;

    // Shows the regions of the framebuffer at once; the rest stays as it was.
    virtual void showRegions(const Framebuffer& framebuffer,
                             std::span<const PictureRegion> regions) = 0;
    // Shows the regions of a frame that no clock read waits on, one paced to the display: they
    // may still be on their way to the screen when it returns. By default as showRegions.
    virtual void showPacedRegions(const Framebuffer& framebuffer,
                                  std::span<const PictureRegion> regions) {
        showRegions(framebuffer, regions);
    }
    // Shows the whole picture and the black around it.
    virtual void showWhole(const Framebuffer& framebuffer) = 0;
    // The display's frame period, for pacing presents.
    virtual double refreshPeriod_s() const = 0;
    // The longest wait between the frames of a picture that changes on its own, pass after
    // pass with nothing in between (the flashing entry): a display whose frames cost more than
    // they are worth shows fewer of them.
    virtual double animationPeriod_s() const { return refreshPeriod_s(); }
    // Waits until what was shown last is on the screen and returns the steady clock's time at
    // which it got there. A display that has put it there before its show call returns has
    // nothing to wait for and returns nothing.
    virtual std::optional<std::chrono::steady_clock::time_point> awaitOnScreen() {
        return std::nullopt;
    }
};

}  // namespace sormilot
