#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/headless/text_grid.h"

namespace sormilot::e2e {

// A window's pixels as read from the X server: 0xRRGGBB, row after row.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x_px, int y_px) const {
        return pixels[static_cast<std::size_t>(y_px) * width + x_px];
    }
};

// The palette index whose colour is nearest to an RGB value.
int paletteIndexOf(std::uint32_t rgb);

// The 640 x 480 picture in a window that shows it scaled by a whole factor and centred on
// black. Null, with the reason, when the window is too small to hold it.
std::unique_ptr<Framebuffer> pictureIn(const RgbImage& image, std::string& why_not);

// One reading of the game's screen: its palette pixels and the text grid over them.
class Screenshot {
  public:
    explicit Screenshot(std::unique_ptr<Framebuffer> pixels)
        : pixels_(std::move(pixels)), grid_(*pixels_) {}

    const Framebuffer& pixels() const { return *pixels_; }
    const TextGrid& grid() const { return grid_; }

    // The text (UTF-8, with the Finnish letters) stands at (row, col) in that colour.
    bool reads(int row, int col, std::string_view utf8_text, int colour) const;
    // Every non-blank row with the colour of each cell below it, for failure messages.
    std::string describe() const;

  private:
    std::unique_ptr<Framebuffer> pixels_;
    TextGrid grid_;
};

// Code page 437 bytes of a UTF-8 text of ASCII and the Nordic letters the game uses;
// throws std::invalid_argument on any other character, so a test cannot expect a wrong byte.
std::string cp437(std::string_view utf8_text);
// The reverse, for messages; a code with no mapping shows as \xNN.
std::string utf8(std::string_view cp437_text);

}  // namespace sormilot::e2e
