/*
 * Runs ShowDetails against a headless backend and checks what it leaves behind. Each test makes a
 * fresh backend and GameState, queues its keys first and only then calls ShowDetails, which
 * returns once it has taken a key. The first two tests turn the framebuffer into a TextGrid and
 * compare it row by row through expectScreen, once with zero counts and once with counts and times
 * filled in. The last test looks at the keyboard and the state instead of the screen.
 */
#include "results/details_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "support/text_grid.h"
#include "text/cp437.h"

namespace sormilot {
namespace {

// Every row from the top must read as expected in colour 10, and the rows below stay empty.
void expectScreen(const TextGrid& grid, const std::vector<std::string_view>& lines) {
    for (int row = 1; row <= kTextRows; ++row) {
        // Rows past the end of the list expect an empty string, so leftover text below the last
        // line fails too. With 14 lines, row 14 is compared with lines[13] and row 15 with an
        // empty string.
        const std::string expected =
            row <= static_cast<int>(lines.size()) ? std::string(lines[row - 1]) : std::string();
        EXPECT_EQ(grid.line(row), expected) << "row " << row;
        for (int col = 1; col <= static_cast<int>(expected.size()); ++col) {
            if (expected[col - 1] != ' ') {
                EXPECT_EQ(grid.colour(row, col), 10) << "row " << row << " col " << col;
            }
        }
    }
}

TEST(DetailsScreen, AllCountsZeroGiveFourteenLines) {
    HeadlessBackend headless;
    Platform platform = headless.platform();
    GameState state;
    // Colour 12 is set beforehand, so the text can come out in colour 10 only if ShowDetails
    // chooses it.
    headless.screen().setColour(12);
    headless.keyboard().type(keys::plain('x'));

    ShowDetails(platform, state);

    expectScreen(TextGrid(headless.screen().framebuffer()),
                 {
                     "Näppäilyjä yhteensä: 0"_cp437,
                     "",
                     "Näppäilyjä vasemmalla kädellä: 0"_cp437,
                     "Näppäilyjä vasemman käden pikkusormella 0"_cp437,
                     "Näppäilyjä vasemman käden nimettömällä 0"_cp437,
                     "Näppäilyjä vasemman käden keskisormella 0"_cp437,
                     "Näppäilyjä vasemman käden etusormella 0"_cp437,
                     "",
                     "Näppäilyjä oikealla kädellä: 0"_cp437,
                     "Näppäilyjä oikean käden etusormella 0"_cp437,
                     "Näppäilyjä oikean käden keskisormella 0"_cp437,
                     "Näppäilyjä oikean käden nimettömällä 0"_cp437,
                     "Näppäilyjä oikean käden pikkusormella 0"_cp437,
                     "Paina jotain näppäintä jatkaaksesi..."_cp437,
                 });
}

TEST(DetailsScreen, CountsAndMeansCutToMilliseconds) {
    HeadlessBackend headless;
    Platform platform = headless.platform();
    GameState state;
    state.CorrectCount = 100;
    state.TotalTimeSum = 52.39f;
    // Both hands get means with more than three decimals: 21.9216 / 48 = .4567 is shown as .456,
    // and 30.4684 / 52 = .5859 as .585. Rounding would give .457 and .586.
    state.LeftHandStats = {48, 48 * 0.4567f};
    state.RightHandStats = {52, 52.39f - 48 * 0.4567f};
    // Count and time sum per finger, from the left little finger to the right one. 24 presses in
    // 9.3 s give .3875, cut to .387, and the finger with no presses gets no mean line. The
    // right-hand times here add up to 24.7 s, not 30.47 s, so the hand's mean must come from
    // RightHandStats.
    const std::vector<KeyStats> fingers{{12, 6},    {12, 6.6f}, {0, 0},     {24, 9.3f},
                                        {13, 6.5f}, {13, 7.8f}, {13, 9.1f}, {13, 1.3f}};
    // FingerStats is filled from index 1 to 8, while the vector starts at 0.
    for (int target = 1; target <= 8; ++target) {
        state.FingerStats[target] = fingers[target - 1];
    }
    headless.keyboard().type(keys::extended(keys::kScanUp));

    ShowDetails(platform, state);

    expectScreen(TextGrid(headless.screen().framebuffer()),
                 {
                     "Näppäilyjä yhteensä: 100"_cp437,
                     "Keskireaktioaika: .523 sekuntia",
                     "",
                     "Näppäilyjä vasemmalla kädellä: 48"_cp437,
                     "   Vasemman käden reaktioaika: .456 sekuntia"_cp437,
                     "Näppäilyjä vasemman käden pikkusormella 12"_cp437,
                     "   Reaktioaika: .5 sekuntia",
                     "Näppäilyjä vasemman käden nimettömällä 12"_cp437,
                     "   Reaktioaika: .55 sekuntia",
                     "Näppäilyjä vasemman käden keskisormella 0"_cp437,
                     "Näppäilyjä vasemman käden etusormella 24"_cp437,
                     "   Reaktioaika: .387 sekuntia",
                     "",
                     "Näppäilyjä oikealla kädellä: 52"_cp437,
                     "   Oikean käden reaktioaika: .585 sekuntia"_cp437,
                     "Näppäilyjä oikean käden etusormella 13"_cp437,
                     "   Reaktioaika: .5 sekuntia",
                     "Näppäilyjä oikean käden keskisormella 13"_cp437,
                     "   Reaktioaika: .6 sekuntia",
                     "Näppäilyjä oikean käden nimettömällä 13"_cp437,
                     "   Reaktioaika: .7 sekuntia",
                     "Näppäilyjä oikean käden pikkusormella 13"_cp437,
                     "   Reaktioaika: .1 sekuntia",
                     "Paina jotain näppäintä jatkaaksesi..."_cp437,
                 });
}

TEST(DetailsScreen, AnyKeyEndsItAndIsThrownAway) {
    for (const KeyText& key : {keys::plain(keys::kEsc), keys::extended(keys::kScanF1)}) {
        HeadlessBackend headless;
        Platform platform = headless.platform();
        GameState state;
        state.LastKey = "2";
        headless.keyboard().type(key, 36005.0);
        headless.keyboard().type(keys::plain(keys::kEnter));

        ShowDetails(platform, state);

        EXPECT_EQ(state.LastKey, "2");
        // The Enter queued second must still be unread: the screen takes one key and no more.
        EXPECT_EQ(headless.keyboard().keysRead(), 1);
    }
}

}  // namespace
}  // namespace sormilot
