/*
 * Shows a framebuffer's changes on a display, sending only the rectangles that differ. The
 * presenter keeps a copy of the picture last handed over; version counts tell cheaply whether and
 * in which rows something was drawn, and changedRegions compares those rows with the copy. Paced
 * presents are held back until a period has passed since the last one, while the others go at
 * once.
 */
#include "backends/common/frame_presenter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "screen/font.h"

namespace sormilot {

namespace {

// Changed rows closer than this share one region: a glyph's blank rows do not split its text.
constexpr int kLargestGapInRegion_px = kGlyphHeight_px;

}  // namespace

std::vector<PictureRegion> changedRegions(const std::uint8_t* shown, const std::uint8_t* current,
                                          int first_row, int last_row) {
    std::vector<PictureRegion> regions;
    // Rows are visited top to bottom, so only the last region can still grow.
    for (int y = first_row; y <= last_row; ++y) {
        const std::ptrdiff_t row_start = static_cast<std::ptrdiff_t>(y) * kScreenWidth_px;
        const std::uint8_t* shown_row = shown + row_start;
        const std::uint8_t* current_row = current + row_start;
        if (std::memcmp(shown_row, current_row, kScreenWidth_px) == 0) {
            continue;
        }
        int left = 0;
        // Needs no bounds check: the rows are known to differ, so this scan and the one from the
        // right both stop inside the row.
        while (shown_row[left] == current_row[left]) {
            ++left;
        }
        int right = kScreenWidth_px - 1;
        while (shown_row[right] == current_row[right]) {
            --right;
        }
        // With a gap of 16 and a region ending at row 10, row 26 still joins it and row 27 starts
        // a new one. Joining widens the region to cover both, unchanged pixels included.
        if (regions.empty() || y - regions.back().bottom_px > kLargestGapInRegion_px) {
            regions.push_back(PictureRegion{left, y, right, y});
        } else {
            PictureRegion& region = regions.back();
            region.left_px = std::min(region.left_px, left);
            region.right_px = std::max(region.right_px, right);
            region.bottom_px = y;
        }
    }
    return regions;
}

namespace {

FramePresenter::Clock::duration periodOf(double seconds) {
    return std::chrono::duration_cast<FramePresenter::Clock::duration>(
        std::chrono::duration<double>(seconds));
}

}  // namespace

FramePresenter::FramePresenter(PictureDisplay& display, const Framebuffer& framebuffer)
    : display_(display), framebuffer_(framebuffer) {}

const FramePresenter::Periods& FramePresenter::periods() const {
    if (!periods_) {
        const Clock::duration frame = periodOf(display_.refreshPeriod_s());
        // The animation period is never shorter than a frame. Both are kept, so the display is
        // asked once.
        periods_ = Periods{frame, std::max(frame, periodOf(display_.animationPeriod_s()))};
    }
    return *periods_;
}

bool FramePresenter::pending() const {
    // A picture that nothing was drawn into is never shown: the first frame is the first screen.
    if (framebuffer_.version() == 0) {
        return false;
    }
    return repaint_all_ || framebuffer_.version() != shown_version_;
}

FramePresenter::Clock::duration FramePresenter::untilPacedPresent() const {
    // No earlier present exists to measure from, and returning here also leaves the display's
    // periods unasked.
    if (stats_.presents == 0) {
        return Clock::duration::zero();
    }
    const Clock::duration period = last_paced_ ? periods().animation : periods().frame;
    const Clock::duration since = Clock::now() - last_present_;
    return since >= period ? Clock::duration::zero() : period - since;
}

bool FramePresenter::presentChanges(PresentWhen when) {
    if (when == PresentWhen::Now) {
        // A key or a clock read ends an animation, even when nothing waits to be shown.
        last_paced_ = false;
    }
    if (!pending() || (when == PresentWhen::Paced && untilPacedPresent() > Clock::duration{})) {
        return false;
    }
    const Clock::time_point start = Clock::now();
    const std::uint8_t* current = framebuffer_.data();
    const bool whole = repaint_all_;
    // Only the rows drawn since the last present are compared and kept.
    int first_row = 0;
    int last_row = kScreenHeight_px - 1;
    if (!whole) {
        // Rows no newer than the last present are trimmed from both ends. When none is left,
        // first_row ends up past last_row, which makes both the comparison and the copy below do
        // nothing.
        while (first_row <= last_row && framebuffer_.rowVersion(first_row) <= shown_version_) {
            ++first_row;
        }
        while (last_row >= first_row && framebuffer_.rowVersion(last_row) <= shown_version_) {
            --last_row;
        }
    }
    // Must run before the copy below, which overwrites the old picture that it compares against.
    const std::vector<PictureRegion> regions =
        whole ? std::vector<PictureRegion>{}
              : changedRegions(shown_.data(), current, first_row, last_row);
    if (first_row <= last_row) {
        const auto offset = static_cast<std::size_t>(first_row) * kScreenWidth_px;
        std::memcpy(shown_.data() + offset, current + offset,
                    static_cast<std::size_t>(last_row - first_row + 1) * kScreenWidth_px);
    }
    // Recorded even when no pixel turns out to differ, so that pending() does not report the same
    // drawing again.
    shown_version_ = framebuffer_.version();
    repaint_all_ = false;
    if (whole) {
        display_.showWhole(framebuffer_);
    } else if (!regions.empty() && when == PresentWhen::Paced) {
        display_.showPacedRegions(framebuffer_, regions);
    } else if (!regions.empty()) {
        display_.showRegions(framebuffer_, regions);
    } else {
        return false;  // drawn over with what was already shown
    }
    // Taken after the display call returns, so the next paced wait counts from the end of this
    // present. A pass that showed nothing leaves it, the pacing and the stats as they were.
    last_present_ = Clock::now();
    last_paced_ = when == PresentWhen::Paced;

    const Clock::duration took = last_present_ - start;
    ++stats_.presents;
    stats_.total += took;
    stats_.longest = std::max(stats_.longest, took);
    return true;
}

}  // namespace sormilot
