#pragma once

#include <cstdint>
#include <string_view>

#include "screen/framebuffer.h"
#include "screen/palette.h"

namespace sormilot {

inline constexpr int kTextRows = 30;
inline constexpr int kTextCols = 80;

enum class LineEnd { No, Yes };

// The drawing services every screen uses: an 80 x 30 text grid over the 640 x 480 framebuffer,
// a text cursor, a foreground colour, and lines and boxes in pixel coordinates. Contract: drawing
// only changes the framebuffer; the backend shows it, at the latest when its clock or keyboard is
// next used.
class Screen {
  public:
    Framebuffer& framebuffer() { return framebuffer_; }
    const Framebuffer& framebuffer() const { return framebuffer_; }

    // Every pixel to colour 0 and the cursor home; the colour stays.
    void clear();

    void setColour(int colour);
    int colour() const { return colour_; }

    // Rows 1-30, columns 1-80.
    void moveTo(int row, int col);
    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }

    // Opaque: each cell takes its glyph in the foreground colour on black. Text past column 80
    // wraps to the next row; rows below 30 are not drawn.
    void print(std::string_view text, LineEnd end);
    // Prints the text at the row and column and ends the line.
    void printAt(int row, int col, std::string_view text) {
        moveTo(row, col);
        print(text, LineEnd::Yes);
    }
    void printNumber(float value, LineEnd end);

    // End points and corners included, in either order; fractions rounded; clipped at the edges.
    void line(double x1, double y1, double x2, double y2) { line(x1, y1, x2, y2, colour_); }
    void line(double x1, double y1, double x2, double y2, int colour);
    void box(double x1, double y1, double x2, double y2) { box(x1, y1, x2, y2, colour_); }
    void box(double x1, double y1, double x2, double y2, int colour);
    void fillBox(double x1, double y1, double x2, double y2) { fillBox(x1, y1, x2, y2, colour_); }
    void fillBox(double x1, double y1, double x2, double y2, int colour);

  private:
    void putChar(std::uint8_t code);
    void plot(int x_px, int y_px, int colour);

    Framebuffer framebuffer_;
    int colour_ = colours::kWhite;
    int row_ = 1;
    int col_ = 1;
};

}  // namespace sormilot
