/*
 * Runs ShowDetails against a headless platform and compares the resulting framebuffer, read back
 * as text, with the expected Finnish report. Each test fills a GameState and queues a key before
 * the call, because the screen ends on a key press. The checks cover the text and colour of the
 * rows, the means, the BackFromDetails flag and how the key is consumed.
 */
#include "results/details_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/headless/text_grid.h"

namespace sormilot {
namespace {

// Every row from the top must read as expected in colour 10, and the rows below stay empty.
void expectScreen(const TextGrid& grid, const std::vector<std::string>& lines) {
    // Going through all rows, not just the expected ones, catches stray output below the report:
    // with 14 lines given, row 15 onwards must read as empty.
    for (int row = 1; row <= kTextRows; ++row) {
        const std::string expected =
            row <= static_cast<int>(lines.size()) ? lines[row - 1] : std::string();
        EXPECT_EQ(grid.line(row), expected) << "row " << row;
        // Grid columns count from 1 and string indexes from 0. One byte is one column here, since
        // the expected text is in code page 437.
        for (int col = 1; col <= static_cast<int>(expected.size()); ++col) {
            // A blank shows no foreground colour, so its colour is not checked.
            if (expected[col - 1] != ' ') {
                EXPECT_EQ(grid.colour(row, col), 10) << "row " << row << " col " << col;
            }
        }
    }
}

TEST(DetailsScreen, AllCountsZeroGiveFourteenLines) {
    HeadlessPlatform headless;
    Platform platform = headless.platform();
    GameState state;
    // Starts from a colour other than the expected 10, so the test passes only if ShowDetails sets
    // its own.
    headless.screen().setColour(12);
    headless.keyboard().type(keys::plain('x'));

    ShowDetails(platform, state);

    // With zero counts no mean lines appear, which leaves 14 rows and avoids a division by zero.
    // The literals are split after k\x84 because the d and e that follow are hex digits and would
    // be read as part of the escape.
    expectScreen(TextGrid(headless.screen().framebuffer()),
                 {
                     "N\x84pp\x84ilyj\x84 yhteens\x84: 0",
                     "",
                     "N\x84pp\x84ilyj\x84 vasemmalla k\x84"
                     "dell\x84: 0",
                     "N\x84pp\x84ilyj\x84 vasemman k\x84"
                     "den pikkusormella 0",
                     "N\x84pp\x84ilyj\x84 vasemman k\x84"
                     "den nimett\x94m\x84ll\x84 0",
                     "N\x84pp\x84ilyj\x84 vasemman k\x84"
                     "den keskisormella 0",
                     "N\x84pp\x84ilyj\x84 vasemman k\x84"
                     "den etusormella 0",
                     "",
                     "N\x84pp\x84ilyj\x84 oikealla k\x84"
                     "dell\x84: 0",
                     "N\x84pp\x84ilyj\x84 oikean k\x84"
                     "den etusormella 0",
                     "N\x84pp\x84ilyj\x84 oikean k\x84"
                     "den keskisormella 0",
                     "N\x84pp\x84ilyj\x84 oikean k\x84"
                     "den nimett\x94m\x84ll\x84 0",
                     "N\x84pp\x84ilyj\x84 oikean k\x84"
                     "den pikkusormella 0",
                     "Paina jotain n\x84pp\x84int\x84 jatkaaksesi...",
                 });
    EXPECT_EQ(state.BackFromDetails, 1);
}

TEST(DetailsScreen, CountsAndMeansCutToMilliseconds) {
    HeadlessPlatform headless;
    Platform platform = headless.platform();
    GameState state;
    state.CorrectCount = 100;
    // 52.39 / 100 = .5239, shown as .523: digits past the third are cut, not rounded, and there is
    // no leading zero.
    state.TotalTimeSum = 52.39f;
    state.LeftHandStats = {48, 48 * 0.4567f};
    // 30.4684 / 52 = .5859, shown as .585. The right-hand fingers below sum to only 24.7, which
    // would give .475, so the expected hand mean has to come from RightHandStats and not from
    // adding up fingers.
    state.RightHandStats = {52, 52.39f - 48 * 0.4567f};
    // Pairs of count and time sum, from the left little finger to the right little finger. The
    // third has no presses, so its row appears without a mean line. The fourth shows cutting
    // again: 9.3 / 24 = .3875 becomes .387.
    const std::vector<KeyStats> fingers{{12, 6},    {12, 6.6f}, {0, 0},     {24, 9.3f},
                                        {13, 6.5f}, {13, 7.8f}, {13, 9.1f}, {13, 1.3f}};
    for (int target = 1; target <= 8; ++target) {
        // FingerStats is filled from index 1 to 8, while the vector starts at 0.
        state.FingerStats[target] = fingers[target - 1];
    }
    headless.keyboard().type(keys::extended(keys::kScanUp));

    ShowDetails(platform, state);

    // The 14 basic rows gain one overall mean, two hand means and seven finger means, 24 in all.
    expectScreen(TextGrid(headless.screen().framebuffer()),
                 {
                     "N\x84pp\x84ilyj\x84 yhteens\x84: 100",
                     "Keskireaktioaika: .523 sekuntia",
                     "",
                     "N\x84pp\x84ilyj\x84 vasemmalla k\x84"
                     "dell\x84: 48",
                     "   Vasemman k\x84"
                     "den reaktioaika: .456 sekuntia",
                     "N\x84pp\x84ilyj\x84 vasemman k\x84"
                     "den pikkusormella 12",
                     "   Reaktioaika: .5 sekuntia",
                     "N\x84pp\x84ilyj\x84 vasemman k\x84"
                     "den nimett\x94m\x84ll\x84 12",
                     "   Reaktioaika: .55 sekuntia",
                     "N\x84pp\x84ilyj\x84 vasemman k\x84"
                     "den keskisormella 0",
                     "N\x84pp\x84ilyj\x84 vasemman k\x84"
                     "den etusormella 24",
                     "   Reaktioaika: .387 sekuntia",
                     "",
                     "N\x84pp\x84ilyj\x84 oikealla k\x84"
                     "dell\x84: 52",
                     "   Oikean k\x84"
                     "den reaktioaika: .585 sekuntia",
                     "N\x84pp\x84ilyj\x84 oikean k\x84"
                     "den etusormella 13",
                     "   Reaktioaika: .5 sekuntia",
                     "N\x84pp\x84ilyj\x84 oikean k\x84"
                     "den keskisormella 13",
                     "   Reaktioaika: .6 sekuntia",
                     "N\x84pp\x84ilyj\x84 oikean k\x84"
                     "den nimett\x94m\x84ll\x84 13",
                     "   Reaktioaika: .7 sekuntia",
                     "N\x84pp\x84ilyj\x84 oikean k\x84"
                     "den pikkusormella 13",
                     "   Reaktioaika: .1 sekuntia",
                     "Paina jotain n\x84pp\x84int\x84 jatkaaksesi...",
                 });
}

TEST(DetailsScreen, AnyKeyEndsItAndIsThrownAway) {
    // A plain and an extended key are both tried, as either kind must end the screen.
    for (const KeyText& key : {keys::plain(keys::kEsc), keys::extended(keys::kScanF1)}) {
        HeadlessPlatform headless;
        Platform platform = headless.platform();
        GameState state;
        state.LastKey = "2";
        headless.keyboard().type(key, 36005.0);
        // A second key waits in the queue; the count of 1 below shows that ShowDetails takes just
        // the first and leaves this one for whoever reads next.
        headless.keyboard().type(keys::plain(keys::kEnter));

        ShowDetails(platform, state);

        EXPECT_EQ(state.BackFromDetails, 1);
        // The key that ends the screen must not replace the LastKey already stored in the state.
        EXPECT_EQ(state.LastKey, "2");
        EXPECT_EQ(headless.keyboard().keysRead(), 1);
    }
}

}  // namespace
}  // namespace sormilot
