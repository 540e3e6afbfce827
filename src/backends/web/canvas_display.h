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
};

}  // namespace sormilot
