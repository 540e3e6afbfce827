/*
 * Draws text and pixel shapes into the framebuffer. Text goes through putChar, which places a
 * glyph at the cursor that moveTo, print and clear also move; lines and boxes leave that cursor
 * alone. Both kinds share the current colour unless a shape is given its own. Whatever falls
 * outside the screen is dropped, either pixel by pixel or by narrowing the area first.
 */
#include "screen/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "screen/font.h"
#include "text/number_text.h"

namespace sormilot {

namespace {

bool isColour(int colour) {
    return colour >= 0 && colour < kColourCount;
}

int toPixel(double coordinate) {
    return static_cast<int>(std::lround(coordinate));
}

}  // namespace

void Screen::clear() {
    framebuffer_.fill(0);
    row_ = 1;
    col_ = 1;
}

void Screen::setColour(int colour) {
    if (isColour(colour)) {
        colour_ = colour;
    }
}

void Screen::moveTo(int row, int col) {
    row_ = std::clamp(row, 1, kTextRows);
    col_ = std::clamp(col, 1, kTextCols);
}

void Screen::print(std::string_view text, LineEnd end) {
    for (char byte : text) {
        putChar(static_cast<std::uint8_t>(byte));
    }
    if (end == LineEnd::Yes) {
        col_ = 1;
        ++row_;
    }
}

void Screen::printNumber(float value, LineEnd end) {
    print(NumberText(value), end);
}

void Screen::putChar(std::uint8_t code) {
    // The wrap waits for the next character, so the cursor may rest at column 81. Thus 80
    // characters from column 1 with a line end move down one row, not two.
    if (col_ > kTextCols) {
        col_ = 1;
        ++row_;
    }
    if (row_ >= 1 && row_ <= kTextRows) {
        const Glyph& glyph = cp437Glyphs()[code];
        const int left = (col_ - 1) * kGlyphWidth_px;
        const int top = (row_ - 1) * kGlyphHeight_px;
        for (int dy = 0; dy < kGlyphHeight_px; ++dy) {
            for (int dx = 0; dx < kGlyphWidth_px; ++dx) {
                // Bit 7 is the leftmost pixel, so dx 0 shifts by 7 and dx 7 by 0.
                const bool ink = (glyph[dy] >> (7 - dx)) & 1;
                framebuffer_.set(left + dx, top + dy, ink ? colour_ : 0);
            }
        }
    }
    ++col_;
}

void Screen::plot(int x_px, int y_px, int colour) {
    if (Framebuffer::contains(x_px, y_px)) {
        framebuffer_.set(x_px, y_px, static_cast<std::uint8_t>(colour));
    }
}

void Screen::line(double x1, double y1, double x2, double y2, int colour) {
    // plot narrows the colour to eight bits, so 256 would otherwise draw as 0.
    if (!isColour(colour)) {
        return;
    }
    int x = toPixel(x1);
    int y = toPixel(y1);
    const int x_end = toPixel(x2);
    const int y_end = toPixel(y2);
    const int dx = std::abs(x_end - x);
    const int dy = -std::abs(y_end - y);
    const int step_x = x < x_end ? 1 : -1;
    const int step_y = y < y_end ? 1 : -1;
    // Bresenham's error term, with dy held negative, serves every direction. From (0,0) to (3,1)
    // it starts at 3 - 1 = 2 and plots (0,0), (1,0), (2,1), (3,1).
    int error = dx + dy;
    while (true) {
        plot(x, y, colour);
        if (x == x_end && y == y_end) {
            break;
        }
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += step_x;
        }
        if (doubled <= dx) {
            error += dx;
            y += step_y;
        }
    }
}

void Screen::box(double x1, double y1, double x2, double y2, int colour) {
    line(x1, y1, x2, y1, colour);
    line(x2, y1, x2, y2, colour);
    line(x2, y2, x1, y2, colour);
    line(x1, y2, x1, y1, colour);
}

void Screen::fillBox(double x1, double y1, double x2, double y2, int colour) {
    if (!isColour(colour)) {
        return;
    }
    // A box wholly outside leaves an empty range: x from 650 to 700 gives left 650 and right 639,
    // so nothing is drawn.
    const int left = std::max(std::min(toPixel(x1), toPixel(x2)), 0);
    const int right = std::min(std::max(toPixel(x1), toPixel(x2)), kScreenWidth_px - 1);
    const int top = std::max(std::min(toPixel(y1), toPixel(y2)), 0);
    const int bottom = std::min(std::max(toPixel(y1), toPixel(y2)), kScreenHeight_px - 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            framebuffer_.set(x, y, static_cast<std::uint8_t>(colour));
        }
    }
}

}  // namespace sormilot
