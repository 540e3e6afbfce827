#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/framebuffer.h"
#include "platform/screen.h"

namespace sormilot {

// The 80 x 30 text grid read back from a framebuffer: which code in which colour stands in
// each cell, as a person would read it.
class TextGrid {
  public:
    // A cell that is no single glyph in a single colour on black (a line crosses it, say).
    static constexpr std::uint8_t kUnreadable = '?';

    explicit TextGrid(const Framebuffer& framebuffer);

    // Rows 1-30, columns 1-80. A blank cell reads as ' ' with colour 0.
    std::uint8_t code(int row, int col) const { return cell(row, col).code; }
    int colour(int row, int col) const { return cell(row, col).colour; }
    bool readable(int row, int col) const { return cell(row, col).readable; }

    // The codes of `length` cells from (row, col).
    std::string text(int row, int col, int length) const;
    // The whole row with its trailing blanks removed.
    std::string line(int row) const;
    // True when the text stands at (row, col) and every non-blank cell of it has the colour.
    bool reads(int row, int col, std::string_view expected, int colour) const;

    struct Cell {
        std::uint8_t code = ' ';
        int colour = 0;
        bool readable = true;
    };

    // One cell read on its own, for a check that needs no more than a few cells.
    static Cell readCell(const Framebuffer& framebuffer, int row, int col);

  private:
    const Cell& cell(int row, int col) const { return cells_[(row - 1) * kTextCols + (col - 1)]; }

    std::array<Cell, static_cast<std::size_t>(kTextRows) * kTextCols> cells_{};
};

}  // namespace sormilot
