#include "results/details_screen.h"

#include <array>
#include <string_view>

#include "results/reaction_mean.h"

namespace sormilot {

namespace {

constexpr std::string_view kKeyMeanLabel = "   Reaktioaika:";

struct KeyLine {
    int target;
    std::string_view count_label;
};

constexpr std::array<KeyLine, 4> kLeftKeys{{
    {1,
     "N\x84pp\x84ilyj\x84 vasemman k\x84"
     "den pikkusormella"},
    {2,
     "N\x84pp\x84ilyj\x84 vasemman k\x84"
     "den nimett\x94m\x84ll\x84"},
    {3,
     "N\x84pp\x84ilyj\x84 vasemman k\x84"
     "den keskisormella"},
    {4,
     "N\x84pp\x84ilyj\x84 vasemman k\x84"
     "den etusormella"},
}};

constexpr std::array<KeyLine, 4> kRightKeys{{
    {5,
     "N\x84pp\x84ilyj\x84 oikean k\x84"
     "den etusormella"},
    {6,
     "N\x84pp\x84ilyj\x84 oikean k\x84"
     "den keskisormella"},
    {7,
     "N\x84pp\x84ilyj\x84 oikean k\x84"
     "den nimett\x94m\x84ll\x84"},
    {8,
     "N\x84pp\x84ilyj\x84 oikean k\x84"
     "den pikkusormella"},
}};

// A count line, and under it the mean line when there is anything to average.
void printStatistic(Screen& screen, std::string_view count_label, std::string_view mean_label,
                    const KeyStats& stats) {
    screen.print(count_label, LineEnd::No);
    screen.printNumber(stats.count, LineEnd::Yes);
    if (stats.count > 0) {
        screen.print(mean_label, LineEnd::No);
        printMeanReactionTime(screen, stats);
    }
}

void printHand(Screen& screen, const GameState& state, std::string_view count_label,
               std::string_view mean_label, const KeyStats& hand,
               const std::array<KeyLine, 4>& keys) {
    printStatistic(screen, count_label, mean_label, hand);
    for (const KeyLine& key : keys) {
        printStatistic(screen, key.count_label, kKeyMeanLabel, state.FingerStats[key.target]);
    }
}

}  // namespace

void ShowDetails(Platform& platform, GameState& state) {
    Screen& screen = platform.screen;
    screen.clear();
    screen.setColour(10);

    printStatistic(screen, "N\x84pp\x84ilyj\x84 yhteens\x84:", "Keskireaktioaika:",
                   KeyStats{state.CorrectCount, state.TotalTimeSum});
    screen.print("", LineEnd::Yes);
    printHand(screen, state,
              "N\x84pp\x84ilyj\x84 vasemmalla k\x84"
              "dell\x84:",
              "   Vasemman k\x84"
              "den reaktioaika:",
              state.LeftHandStats, kLeftKeys);
    screen.print("", LineEnd::Yes);
    printHand(screen, state,
              "N\x84pp\x84ilyj\x84 oikealla k\x84"
              "dell\x84:",
              "   Oikean k\x84"
              "den reaktioaika:",
              state.RightHandStats, kRightKeys);
    screen.print("Paina jotain n\x84pp\x84int\x84 jatkaaksesi...", LineEnd::Yes);

    // Any key, plain or extended, Esc included; it is thrown away.
    while (platform.keyboard.poll().empty()) {
    }
    state.BackFromDetails = 1;
}

}  // namespace sormilot
