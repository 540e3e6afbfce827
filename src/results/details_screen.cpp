#include "results/details_screen.h"

#include <array>
#include <string_view>

#include "game/key_wait.h"
#include "results/reaction_mean.h"
#include "screen/palette.h"
#include "text/cp437.h"

namespace sormilot {

namespace {

constexpr std::string_view kKeyMeanLabel = "   Reaktioaika:";

struct KeyLine {
    int target;
    std::string_view count_label;
};

constexpr std::array<KeyLine, 4> kLeftKeys{{
    {1, "Näppäilyjä vasemman käden pikkusormella"_cp437},
    {2, "Näppäilyjä vasemman käden nimettömällä"_cp437},
    {3, "Näppäilyjä vasemman käden keskisormella"_cp437},
    {4, "Näppäilyjä vasemman käden etusormella"_cp437},
}};

constexpr std::array<KeyLine, 4> kRightKeys{{
    {5, "Näppäilyjä oikean käden etusormella"_cp437},
    {6, "Näppäilyjä oikean käden keskisormella"_cp437},
    {7, "Näppäilyjä oikean käden nimettömällä"_cp437},
    {8, "Näppäilyjä oikean käden pikkusormella"_cp437},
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

void ShowDetails(Platform& platform, const GameState& state) {
    Screen& screen = platform.screen;
    screen.clear();
    screen.setColour(colours::kLightGreen);

    printStatistic(screen, "Näppäilyjä yhteensä:"_cp437,
                   "Keskireaktioaika:", KeyStats{state.CorrectCount, state.TotalTimeSum});
    screen.print("", LineEnd::Yes);
    printHand(screen, state, "Näppäilyjä vasemmalla kädellä:"_cp437,
              "   Vasemman käden reaktioaika:"_cp437, state.LeftHandStats, kLeftKeys);
    screen.print("", LineEnd::Yes);
    printHand(screen, state, "Näppäilyjä oikealla kädellä:"_cp437,
              "   Oikean käden reaktioaika:"_cp437, state.RightHandStats, kRightKeys);
    screen.print("Paina jotain näppäintä jatkaaksesi..."_cp437, LineEnd::Yes);

    waitForKey(platform.keyboard);
}

}  // namespace sormilot
