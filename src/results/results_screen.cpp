/*
 * Draws the results of a finished test. ShowResults first stores the final points in the game
 * state, then clears the screen and draws the heading, the result lines and the frames from that
 * state. Words and text positions come from the texts of the screen language, while the two frames
 * have fixed coordinates. The drawing functions share the screen's current colour and position, so
 * the order of the calls matters.
 */
#include "results/results_screen.h"

#include <cmath>

#include "game/texts.h"
#include "platform/clock.h"
#include "results/reaction_mean.h"
#include "screen/palette.h"

namespace sormilot {

namespace {

constexpr float kErrorCost = 1000.0f;

float finalPoints(const GameState& state) {
    // 2500 speed points and 3 errors give 2500 - 3000 = -500, which becomes 0.
    const float points = state.SpeedPoints - state.ErrorCount * kErrorCost;
    return points < 0 ? 0.0f : points;
}

void drawHeading(Screen& screen, const Texts& texts, const GameState& state) {
    if (state.PlayerName.empty()) {
        screen.printAt(texts.heading_without_name.row, texts.heading_without_name.col,
                       texts.heading_without_name.text);
        return;
    }
    // The three pieces follow each other from one starting point, so the last one shifts with the
    // length of the name.
    screen.moveTo(texts.heading_before_name.row, texts.heading_before_name.col);
    screen.print(texts.heading_before_name.text, LineEnd::No);
    screen.print(state.PlayerName, LineEnd::No);
    screen.print(texts.heading_after_name.text, LineEnd::Yes);
}

// The label of a result line; its number follows in the column after the label's room.
void printLabel(Screen& screen, const PlacedText& label) {
    screen.moveTo(label.row, label.col);
    screen.print(label.text, LineEnd::No);
    screen.moveTo(label.row, label.col + label.width);
}

void drawElapsedTime(Screen& screen, const Texts& texts, const GameState& state) {
    // A test that runs across midnight still shows its true length.
    const double elapsed_s = secondsBetween(state.TestStartTime, state.TestEndTime);
    // 125.7 s gives 2 minutes and 125 - 120 = 5 seconds; the fraction is dropped and no zero is
    // put before the 5.
    const double minutes = std::floor(elapsed_s / 60);
    const double seconds = std::floor(elapsed_s) - 60 * minutes;
    printLabel(screen, texts.result_labels[0]);
    screen.printNumber(static_cast<float>(minutes), LineEnd::No);
    screen.print(":", LineEnd::No);
    screen.printNumber(static_cast<float>(seconds), LineEnd::Yes);
}

void drawResultLines(Screen& screen, const Texts& texts, const GameState& state) {
    drawElapsedTime(screen, texts, state);
    printLabel(screen, texts.result_labels[1]);
    screen.printNumber(state.SpeedPoints, LineEnd::Yes);
    printLabel(screen, texts.result_labels[2]);
    screen.printNumber(state.ErrorCount, LineEnd::Yes);
    // Yellow sets the final points apart; green must come back before the next label.
    screen.setColour(colours::kYellow);
    printLabel(screen, texts.result_labels[3]);
    screen.printNumber(state.FinalPoints, LineEnd::Yes);
    screen.setColour(colours::kLightGreen);
    printLabel(screen, texts.result_labels[4]);
    screen.printNumber(state.CorrectCount, LineEnd::Yes);
    // Without a correct key there is no mean, and its division would be by zero.
    if (state.CorrectCount > 0) {
        printLabel(screen, texts.result_labels[5]);
        printMeanReactionTime(screen, KeyStats{state.CorrectCount, state.TotalTimeSum},
                              texts.seconds);
    }
}

}  // namespace

void ShowResults(Platform& platform, GameState& state) {
    // Must come before drawResultLines, which prints it; insertResult later ranks the player by
    // the same value.
    state.FinalPoints = finalPoints(state);

    const Texts& texts = textsOf(state.ScreenLanguage);
    Screen& screen = platform.screen;
    screen.clear();
    // Every way in already leaves colour 10; setting it keeps the three showings alike.
    screen.setColour(colours::kLightGreen);
    drawHeading(screen, texts, state);
    screen.box(10, 25, 330, 130, colours::kLightGreen);
    drawResultLines(screen, texts, state);

    screen.setColour(colours::kYellow);
    screen.printAt(texts.top_ten_caption.row, texts.top_ten_caption.col,
                   texts.top_ten_caption.text);
    screen.box(80, 155, 420, 345, colours::kLightGreen);
}

}  // namespace sormilot
