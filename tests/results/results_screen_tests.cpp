/*
 * Checks what ShowResults computes from a GameState and draws on the headless screen. The
 * parameterised cases fill the state with points, counts and times, then compare FinalPoints and
 * the rows of the result block. Separate tests fix the exact columns, colours and frame pixels,
 * and show that neither earlier drawing nor an earlier call changes the picture. No key is queued
 * here, so ShowResults has to return without one.
 */
#include "results/results_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "backends/headless/headless_backend.h"
#include "support/screen_reading.h"
#include "support/text_grid.h"
#include "text/cp437.h"

namespace sormilot {
namespace {

using support::readsAt;

// The result block lies inside a frame whose sides cross columns 2 and 42.
std::string resultText(const TextGrid& grid, int row) {
    // Takes 38 characters from column 4, so columns 4 to 41, and stops just short of the frame
    // side in column 42.
    std::string text = grid.text(row, 4, 38);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased and the result is empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

struct ResultsCase {
    // Becomes part of the test name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest demands.
    const char* what;
    std::string name;
    float speed_points;
    float errors;
    float correct;
    float time_sum_s;
    // Start and end are seconds since midnight; an end below the start means that midnight came
    // between them.
    float start_s;
    float end_s;
    float final_points;
    std::string heading;
    std::string time_row;
    std::string final_row;
    std::string correct_row;
    std::string mean_row;  // empty when the row must stay empty
};

// Names the case in test names and failure messages, instead of a dump of its bytes.
void PrintTo(const ResultsCase& c, std::ostream* out) {
    *out << c.what;
}

class ResultsScreenCases : public testing::TestWithParam<ResultsCase> {};

TEST_P(ResultsScreenCases, ComputesFinalPointsAndDrawsEveryLine) {
    const ResultsCase& c = GetParam();
    HeadlessBackend headless;
    Platform platform = headless.platform();
    GameState state;
    state.PlayerName = c.name;
    state.SpeedPoints = c.speed_points;
    state.ErrorCount = c.errors;
    state.CorrectCount = c.correct;
    state.TotalTimeSum = c.time_sum_s;
    state.TestStartTime = c.start_s;
    state.TestEndTime = c.end_s;

    ShowResults(platform, state);

    EXPECT_EQ(state.FinalPoints, c.final_points);
    const TextGrid grid(headless.screen().framebuffer());
    EXPECT_EQ(grid.line(1), c.heading);
    EXPECT_TRUE(readsAt(grid, 1, 1, c.heading, 10));
    EXPECT_EQ(resultText(grid, 3), "Aika                " + c.time_row);
    EXPECT_EQ(resultText(grid, 6), "Lopulliset pisteet  " + c.final_row);
    EXPECT_EQ(resultText(grid, 7), std::string("Näppäilyjä yhteensä "_cp437) + c.correct_row);
    EXPECT_EQ(resultText(grid, 8), c.mean_row);
}

// The first case gives 19600 - 2 * 1000 = 17600 points; in the second, 900 - 3 * 1000 falls below
// zero and becomes 0. Its 185.5 s read as 3 : 5, with the half second cut and no leading zero.
// Across midnight the time is 86400 - 86390 + 20 = 30 s. With no correct key the mean row stays
// empty, and with no name the heading drops its comma.
INSTANTIATE_TEST_SUITE_P(
    Examples, ResultsScreenCases,
    testing::Values(ResultsCase{"TwoErrorsOffACompletedTest", "Matti", 19600, 2, 100, 52.39f, 36000,
                                36060, 17600, "                  Tuloksesi, Matti:", " 1 : 0",
                                " 17600", " 100", "Keskireaktioaika     .523 sekuntia"},
                    ResultsCase{"ErrorsBeyondTheSpeedPointsGiveZero", "Liisa", 900, 3, 100, 60,
                                36000, 36185.5f, 0, "                  Tuloksesi, Liisa:", " 3 : 5",
                                " 0", " 100", "Keskireaktioaika     .6 sekuntia"},
                    ResultsCase{"AbortedBeforeTheFirstKey", "", 0, 4, 0, 0, 36000, 36002.5f, 0,
                                "                  Tuloksesi:", " 0 : 2", " 0", " 0", ""},
                    ResultsCase{"TestAcrossMidnight", std::string("Örkki"_cp437), 0, 0, 3, 1.5f,
                                86390, 20, 0,
                                std::string("                  Tuloksesi, Örkki:"_cp437), " 0 : 30",
                                " 0", " 3", "Keskireaktioaika     .5 sekuntia"}),
    [](const testing::TestParamInfo<ResultsCase>& info) { return info.param.what; });

TEST(ResultsScreen, LinesHaveTheirLabelsColoursAndColumns) {
    HeadlessBackend headless;
    Platform platform = headless.platform();
    GameState state;
    state.PlayerName = "Matti";
    state.SpeedPoints = 19600;
    state.ErrorCount = 2;
    state.CorrectCount = 100;
    state.TotalTimeSum = 52.3999f;  // the mean is cut, not rounded
    state.TestStartTime = 36000;
    state.TestEndTime = 36060;
    headless.screen().setColour(10);

    ShowResults(platform, state);

    const TextGrid grid(headless.screen().framebuffer());
    EXPECT_TRUE(readsAt(grid, 3, 4, "Aika                 1 : 0 ", 10));
    EXPECT_TRUE(readsAt(grid, 4, 4, "Nopeuspisteet        19600 ", 10));
    EXPECT_TRUE(readsAt(grid, 5, 4, "Virheitä             2 "_cp437, 10));
    EXPECT_TRUE(readsAt(grid, 6, 4, "Lopulliset pisteet   17600 ", 14));
    EXPECT_TRUE(readsAt(grid, 7, 4, "Näppäilyjä yhteensä  100 "_cp437, 10));
    EXPECT_TRUE(readsAt(grid, 8, 4, "Keskireaktioaika     .523 sekuntia", 10));
    EXPECT_TRUE(readsAt(grid, 11, 30, " Top Ten:", 14));

    const Framebuffer& fb = headless.screen().framebuffer();
    // Corners and side points of two frames, one from 10,25 to 330,130 and one from 80,155 to
    // 420,345.
    for (auto [x, y] : {std::pair{10, 25},
                        {330, 25},
                        {10, 130},
                        {330, 130},
                        {170, 25},
                        {10, 80},
                        {80, 155},
                        {420, 155},
                        {80, 345},
                        {420, 345},
                        {250, 345},
                        {420, 250}}) {
        EXPECT_EQ(fb.at(x, y), 10) << x << "," << y;
    }
    // One pixel outside and one inside the corner are still 0, so the line is one pixel wide there
    // and the frame is not filled.
    EXPECT_EQ(fb.at(9, 25), 0);
    EXPECT_EQ(fb.at(11, 26), 0);
}

TEST(ResultsScreen, IsDrawnTheSameWhateverTheScreenHeldBefore) {
    GameState state;
    state.PlayerName = "Matti";
    state.SpeedPoints = 19600;
    state.ErrorCount = 2;
    state.CorrectCount = 100;
    state.TotalTimeSum = 52.39f;
    state.TestStartTime = 36000;
    state.TestEndTime = 36060;

    HeadlessBackend first;
    Platform first_platform = first.platform();
    first.screen().setColour(10);
    ShowResults(first_platform, state);

    HeadlessBackend again;
    Platform again_platform = again.platform();
    // The fill and the other text colour would show up wherever ShowResults relied on a cleared
    // screen or on the current colour.
    again.screen().fillBox(0, 0, 639, 479, 4);
    again.screen().setColour(12);
    ShowResults(again_platform, state);

    // The state has been through ShowResults twice. The points must be worked out from SpeedPoints
    // each time; taking the errors off the earlier result would give 15600.
    EXPECT_EQ(state.FinalPoints, 17600);
    EXPECT_TRUE(std::equal(first.screen().framebuffer().data(),
                           first.screen().framebuffer().data() + kScreenWidth_px * kScreenHeight_px,
                           again.screen().framebuffer().data()));
}

}  // namespace
}  // namespace sormilot
