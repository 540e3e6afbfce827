#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/framebuffer.h"
#include "screen/screen.h"

namespace sormilot {

// The 80 x 30 text grid of a framebuffer: which code in which colour stands in each cell, as a
// person would read it. Each call reads only the cells it needs, as the framebuffer is at that
// moment, so that a player can look at every frame; the framebuffer must outlive the grid.
class TextGrid {
  public:
    // A cell that is no single glyph in a single colour on black (a line crosses it, say).
    static constexpr std::uint8_t kUnreadable = '?';

    struct Cell {
        std::uint8_t code = ' ';
        int colour = 0;
        bool readable = true;
    };

    explicit TextGrid(const Framebuffer& framebuffer) : framebuffer_(framebuffer) {}

    // Rows 1-30, columns 1-80. A blank cell reads as ' ' with colour 0.
    Cell cell(int row, int col) const;
    std::uint8_t code(int row, int col) const { return cell(row, col).code; }
    int colour(int row, int col) const { return cell(row, col).colour; }

    // The codes of `length` cells from (row, col), up to the end of the row.
    std::string text(int row, int col, int length) const;
    // The whole row with its trailing blanks removed.
    std::string line(int row) const;
    // True when the text stands at (row, col): every cell readable and holding its code, and
    // every non-blank one in `colour`.
    bool reads(int row, int col, std::string_view expected, int colour) const;

  private:
    const Framebuffer& framebuffer_;
};

}  // namespace sormilot
