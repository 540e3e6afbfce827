#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/text_grid.h"

namespace sormilot::support {

// Passes when `text` stands at (row, col) and its non-blank cells have `colour`; else the message
// shows the row as it reads, with each cell's colour in hex below it.
::testing::AssertionResult readsAt(const TextGrid& grid, int row, int col, std::string_view text,
                                   int colour);

// A row of the grid as UTF-8 text and, below it, each cell's colour in hex (blank for black).
std::string describeRow(const TextGrid& grid, int row);

}  // namespace sormilot::support
