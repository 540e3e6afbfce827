#include "support/screen_reading.h"

#include "platform/cp437_text.h"

namespace sormilot::support {

std::string describeRow(const TextGrid& grid, int row) {
    std::string text;
    std::string colours;
    const int last_col = static_cast<int>(grid.line(row).size());
    for (int col = 1; col <= last_col; ++col) {
        const auto code = grid.code(row, col);
        text += code < 0x20 || code == 0x7F
                    ? std::string("?")
                    : utf8FromCp437(std::string(1, static_cast<char>(code)));
        const int colour = grid.colour(row, col);
        colours += code == ' ' && colour == 0 ? ' ' : "0123456789abcdef"[colour];
    }
    return "|" + text + "|\n|" + colours + "|\n";
}

::testing::AssertionResult readsAt(const TextGrid& grid, int row, int col, std::string_view text,
                                   int colour) {
    ::testing::AssertionResult result = grid.reads(row, col, text, colour)
                                            ? ::testing::AssertionSuccess()
                                            : ::testing::AssertionFailure();
    return result << "row " << row << " at column " << col << " should read \""
                  << utf8FromCp437(text) << "\" in colour " << colour << "; it reads\n"
                  << describeRow(grid, row);
}

}  // namespace sormilot::support
