#include "backends/web/canvas_display.h"

#include "backends/web/web_page.h"

namespace sormilot {

void CanvasDisplay::showRegions(const Framebuffer& framebuffer,
                                std::span<const PictureRegion> regions) {
    for (const PictureRegion& region : regions) {
        sormilot_show(framebuffer.data(), region.left_px, region.top_px, region.right_px,
                      region.bottom_px);
    }
}

void CanvasDisplay::showWhole(const Framebuffer& framebuffer) {
    sormilot_show(framebuffer.data(), 0, 0, kScreenWidth_px - 1, kScreenHeight_px - 1);
}

}  // namespace sormilot
