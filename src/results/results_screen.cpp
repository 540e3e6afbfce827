#include "results/results_screen.h"

#include <cmath>

#include "platform/clock.h"
#include "results/reaction_mean.h"
#include "screen/palette.h"
#include "text/cp437.h"

namespace sormilot {

namespace {

constexpr int kResultCol = 4;
constexpr float kErrorCost = 1000.0f;

float finalPoints(const GameState& state) {
    const float points = state.SpeedPoints - state.ErrorCount * kErrorCost;
    return points < 0 ? 0.0f : points;
}

void drawHeading(Screen& screen, const GameState& state) {
    if (state.PlayerName.empty()) {
        screen.print("                  Tuloksesi: ", LineEnd::Yes);
        return;
    }
    screen.print("                  Tuloksesi, ", LineEnd::No);
    screen.print(state.PlayerName, LineEnd::No);
    screen.print(":", LineEnd::Yes);
}

void printLabel(Screen& screen, int row, std::string_view label) {
    screen.moveTo(row, kResultCol);
    screen.print(label, LineEnd::No);
}

void drawElapsedTime(Screen& screen, const GameState& state) {
    // A test that runs across midnight still shows its true length.
    const double elapsed_s = secondsBetween(state.TestStartTime, state.TestEndTime);
    const double minutes = std::floor(elapsed_s / 60);
    const double seconds = std::floor(elapsed_s) - 60 * minutes;
    printLabel(screen, 3, "Aika                ");
    screen.printNumber(static_cast<float>(minutes), LineEnd::No);
    screen.print(":", LineEnd::No);
    screen.printNumber(static_cast<float>(seconds), LineEnd::Yes);
}

void drawResultLines(Screen& screen, const GameState& state) {
    drawElapsedTime(screen, state);
    printLabel(screen, 4, "Nopeuspisteet       ");
    screen.printNumber(state.SpeedPoints, LineEnd::Yes);
    printLabel(screen, 5, "Virheitä            "_cp437);
    screen.printNumber(state.ErrorCount, LineEnd::Yes);
    screen.setColour(colours::kYellow);
    printLabel(screen, 6, "Lopulliset pisteet  ");
    screen.printNumber(state.FinalPoints, LineEnd::Yes);
    screen.setColour(colours::kLightGreen);
    printLabel(screen, 7, "Näppäilyjä yhteensä "_cp437);
    screen.printNumber(state.CorrectCount, LineEnd::Yes);
    if (state.CorrectCount > 0) {
        printLabel(screen, 8, "Keskireaktioaika    ");
        printMeanReactionTime(screen, KeyStats{state.CorrectCount, state.TotalTimeSum});
    }
}

}  // namespace

void ShowResults(Platform& platform, GameState& state) {
    state.FinalPoints = finalPoints(state);

    Screen& screen = platform.screen;
    screen.clear();
    // Every way in already leaves colour 10; setting it keeps the three showings alike.
    screen.setColour(colours::kLightGreen);
    drawHeading(screen, state);
    screen.box(10, 25, 330, 130, colours::kLightGreen);
    drawResultLines(screen, state);

    screen.setColour(colours::kYellow);
    screen.moveTo(11, 30);
    screen.print(" Top Ten:", LineEnd::Yes);
    screen.box(80, 155, 420, 345, colours::kLightGreen);
}

}  // namespace sormilot
