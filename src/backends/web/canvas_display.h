#pragma once

#include <span>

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
    // Each frame of the canvas costs the browser about half a per cent of a core per frame a
    // second; the flashing entry changes colour three times a second, which also stays within
    // the three flashes a second that are safe to look at.
    double animationPeriod_s() const override { return 1.0 / 3; }
    // The canvas reaches the screen with the browser's next frame.
    std::optional<std::chrono::steady_clock::time_point> awaitOnScreen() override;
};

}  // namespace sormilot
