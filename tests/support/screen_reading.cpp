/*
 * Checks text on the screen for a test and, on a mismatch, prints the whole row with a line of
 * colour digits under it.
 */
#include "support/screen_reading.h"

#include "text/cp437_text.h"

namespace sormilot::support {

std::string describeRow(const TextGrid& grid, int row) {
    std::string text;
    std::string colours;
    for (int col = 1; col <= kTextCols; ++col) {
        const TextGrid::Cell cell = grid.cell(row, col);
        // Control codes become ?, so that a stray line break or the like cannot push the colours
        // out of line with their cells.
        text += cell.code < 0x20 || cell.code == 0x7F
                    ? std::string("?")
                    : utf8FromCp437(std::string(1, static_cast<char>(cell.code)));
        colours += cell.code == ' ' && cell.colour == 0 ? ' ' : "0123456789abcdef"[cell.colour];
    }
    // The trailing blanks go, as from a line: each is one byte in both texts.
    const std::size_t kept = colours.find_last_not_of(' ') + 1;
    // An ä takes two bytes here but one in colours, so the blanks are counted off the end. In a
    // blank row kept is npos + 1 = 0, and both texts end up empty.
    text.erase(text.size() - (colours.size() - kept));
    colours.erase(kept);
    return "|" + text + "|\n|" + colours + "|\n";
}

::testing::AssertionResult readsAt(const TextGrid& grid, int row, int col, std::string_view text,
                                   int colour) {
    if (grid.reads(row, col, text, colour)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "row " << row << " at column " << col << " should read \"" << utf8FromCp437(text)
           << "\" in colour " << colour << "; it reads\n"
           << describeRow(grid, row);
}

}  // namespace sormilot::support
