#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/framebuffer.h"
#include "support/text_grid.h"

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
    explicit Screenshot(std::unique_ptr<Framebuffer> pixels) : pixels_(std::move(pixels)) {}

    const Framebuffer& pixels() const { return *pixels_; }
    TextGrid grid() const { return TextGrid(*pixels_); }

    // The code page 437 text stands at (row, col), every non-blank cell in that colour.
    bool reads(int row, int col, std::string_view text, int colour) const {
        return grid().reads(row, col, text, colour);
    }
    // Every non-blank row with the colour of each cell below it, for failure messages.
    std::string describe() const;

  private:
    std::unique_ptr<Framebuffer> pixels_;
};

// A code page 437 text in UTF-8 for messages; a code other than ASCII and the Nordic letters
// shows as \xNN.
std::string utf8(std::string_view cp437_text);

}  // namespace sormilot::e2e
