#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace sormilot {

inline constexpr int kScreenWidth_px = 640;
inline constexpr int kScreenHeight_px = 480;
inline constexpr int kColourCount = 16;
inline constexpr std::size_t kScreenPixelCount =
    static_cast<std::size_t>(kScreenWidth_px) * kScreenHeight_px;

// 640 x 480 palette indices 0-15; counts real changes so a backend presents only new frames.
class Framebuffer {
  public:
    std::uint8_t at(int x_px, int y_px) const { return pixels_[index(x_px, y_px)]; }

    // Writing the colour a pixel already has is not a change.
    void set(int x_px, int y_px, std::uint8_t colour) {
        std::uint8_t& pixel = pixels_[index(x_px, y_px)];
        if (pixel != colour) {
            pixel = colour;
            row_versions_[static_cast<std::size_t>(y_px)] = ++version_;
        }
    }

    // Every pixel in one colour, counted as `set` would count it, row by row.
    void fill(std::uint8_t colour) {
        for (std::size_t y = 0; y < kScreenHeight_px; ++y) {
            std::uint8_t* const row = pixels_.data() + y * kScreenWidth_px;
            const auto changed =
                std::count_if(row, row + kScreenWidth_px,
                              [colour](std::uint8_t pixel) { return pixel != colour; });
            if (changed != 0) {
                std::fill(row, row + kScreenWidth_px, colour);
                version_ += static_cast<std::uint64_t>(changed);
                row_versions_[y] = version_;
            }
        }
    }

    // Grows by one for every pixel that took a new colour.
    std::uint64_t version() const { return version_; }
    // The version at the row's last change, so that a presenter looks only at rows drawn since.
    std::uint64_t rowVersion(int y_px) const {
        return row_versions_[static_cast<std::size_t>(y_px)];
    }

    const std::uint8_t* data() const { return pixels_.data(); }

    static bool contains(int x_px, int y_px) {
        return x_px >= 0 && x_px < kScreenWidth_px && y_px >= 0 && y_px < kScreenHeight_px;
    }

  private:
    static std::size_t index(int x_px, int y_px) {
        return static_cast<std::size_t>(y_px) * kScreenWidth_px + static_cast<std::size_t>(x_px);
    }

    std::array<std::uint8_t, kScreenPixelCount> pixels_{};
    std::uint64_t version_ = 0;
    std::array<std::uint64_t, kScreenHeight_px> row_versions_{};
};

}  // namespace sormilot
