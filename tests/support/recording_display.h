#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "platform/picture_display.h"

namespace sormilot::support {

// Records what a presenter shows: each present's regions, the whole picture as one full region.
class RecordingDisplay final : public PictureDisplay {
  public:
    using Regions = std::vector<PictureRegion>;

    explicit RecordingDisplay(double refresh_period_s, double animation_period_s = 0)
        : refresh_period_s_(refresh_period_s), animation_period_s_(animation_period_s) {}

    void showRegions(const Framebuffer&, std::span<const PictureRegion> regions) override {
        shown.emplace_back(regions.begin(), regions.end());
        paced.push_back(false);
    }
    void showPacedRegions(const Framebuffer&, std::span<const PictureRegion> regions) override {
        shown.emplace_back(regions.begin(), regions.end());
        paced.push_back(true);
    }
    void showWhole(const Framebuffer&) override {
        shown.push_back(Regions{PictureRegion{}});
        paced.push_back(false);
    }
    double refreshPeriod_s() const override { return refresh_period_s_; }
    double animationPeriod_s() const override { return animation_period_s_; }
    std::optional<std::chrono::steady_clock::time_point> awaitOnScreen() override {
        return on_screen_at;
    }

    std::vector<Regions> shown;
    // For each of them, whether it went out as a paced frame, which no clock read waits on.
    std::vector<bool> paced;
    // What awaitOnScreen tells: nothing, as a display that shows at once.
    std::optional<std::chrono::steady_clock::time_point> on_screen_at;

  private:
    double refresh_period_s_;
    double animation_period_s_;
};

}  // namespace sormilot::support
