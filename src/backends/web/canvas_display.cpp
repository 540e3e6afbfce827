/*
 * Hands the framebuffer to the page's drawing function, one call for each region, and turns the
 * page's frame time into a steady-clock time.
 */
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

std::optional<std::chrono::steady_clock::time_point> CanvasDisplay::awaitOnScreen() {
    // This build's steady clock is the page's performance.now().
    const std::chrono::duration<double, std::milli> shown_ms(sormilot_await_frame());
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(shown_ms));
}

void CanvasDisplay::showWhole(const Framebuffer& framebuffer) {
    // The right and bottom edges belong to the region, hence the minus one: a picture 640 wide
    // ends at column 639.
    sormilot_show(framebuffer.data(), 0, 0, kScreenWidth_px - 1, kScreenHeight_px - 1);
}

}  // namespace sormilot
