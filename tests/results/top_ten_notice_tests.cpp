/*
 * Calls tellTopTenOutcome on a bare Screen and checks the notice row: the four problem outcomes
 * each get a distinct light cyan line, while Kept draws nothing and leaves colour and cursor row
 * alone.
 */
#include "results/top_ten_notice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "screen/palette.h"
#include "support/screen_reading.h"
#include "support/text_grid.h"

namespace sormilot {
namespace {

TEST(TopTenNotice, EachProblemIsOneLineOfItsOwnInTheFreeRowsBelowTheMenu) {
    std::set<std::string> lines;
    for (const TopTenOutcome outcome : {TopTenOutcome::Unreadable, TopTenOutcome::NotKept,
                                        TopTenOutcome::ReadInPart, TopTenOutcome::KeptUnlocked}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        Screen screen;
        tellTopTenOutcome(screen, outcome);
        const TextGrid grid(screen.framebuffer());
        const std::string line = grid.line(kNoticeRow);
        // One column is left free at the end, so the line never runs into the next row.
        EXPECT_GT(line.size(), 20u);
        EXPECT_LT(line.size(), 80u);
        // What stands before kNoticeCol must be exactly one blank, so this holds only while the
        // notice starts in column 2.
        EXPECT_EQ(line.substr(0, kNoticeCol - 1), " ") << line;
        EXPECT_TRUE(support::readsAt(grid, kNoticeRow, kNoticeCol, line.substr(kNoticeCol - 1),
                                     colours::kLightCyan));
        for (const int row : {27, 29, 30}) {
            EXPECT_EQ(grid.line(row), "") << "row " << row;
        }
        lines.insert(line);
    }
    EXPECT_EQ(lines.size(), 4u) << "each outcome has a line of its own";
}

TEST(TopTenNotice, AKeptResultLeavesTheScreenAsItWas) {
    Screen screen;
    screen.setColour(colours::kLightGreen);
    screen.moveTo(27, 1);
    tellTopTenOutcome(screen, TopTenOutcome::Kept);
    // A version still at 0 means that nothing at all has been drawn on this new screen.
    EXPECT_EQ(screen.framebuffer().version(), 0u);
    EXPECT_EQ(screen.colour(), colours::kLightGreen);
    EXPECT_EQ(screen.cursorRow(), 27);
}

}  // namespace
}  // namespace sormilot
