/*
 * Shows the statistics of a test as one page of text and holds it until a key comes. ShowDetails
 * prints from top to bottom: the total, then the left and the right hand, each followed by its
 * four fingers. All of these go through printStatistic, so they share one layout.
 */
#include "results/details_screen.h"

#include <array>
#include <string_view>

#include "game/key_wait.h"
#include "game/texts.h"
#include "results/reaction_mean.h"
#include "screen/palette.h"

namespace sormilot {

namespace {

// The TargetKeys of each hand's fingers, in the order of the texts' finger lines.
constexpr std::array<int, 4> kLeftTargets{1, 2, 3, 4};
constexpr std::array<int, 4> kRightTargets{5, 6, 7, 8};

// A count line, and under it the mean line when there is anything to average.
void printStatistic(Screen& screen, const Texts& texts, const PlacedText& count_label,
                    const PlacedText& mean_label, const KeyStats& stats) {
    screen.print(count_label.text, LineEnd::No);
    screen.printNumber(stats.count, LineEnd::Yes);
    // meanReactionTime divides by the count, so a finger that hit nothing gets its count line
    // alone.
    if (stats.count > 0) {
        screen.print(mean_label.text, LineEnd::No);
        printMeanReactionTime(screen, stats, texts.seconds);
    }
}

void printHand(Screen& screen, const Texts& texts, const GameState& state,
               const PlacedText& count_label, const PlacedText& mean_label, const KeyStats& hand,
               const std::array<PlacedText, 4>& finger_labels, const std::array<int, 4>& targets) {
    printStatistic(screen, texts, count_label, mean_label, hand);
    // Labels and targets run in step: for the right hand k = 0 pairs finger_labels[0] with
    // FingerStats[5]. The stats are indexed by target number, 1 to 8, so slot 0 is not read here.
    for (std::size_t k = 0; k < targets.size(); ++k) {
        printStatistic(screen, texts, finger_labels[k], texts.details_finger_mean,
                       state.FingerStats[static_cast<std::size_t>(targets[k])]);
    }
}

}  // namespace

void ShowDetails(Platform& platform, const GameState& state) {
    const Texts& texts = textsOf(state.ScreenLanguage);
    Screen& screen = platform.screen;
    screen.clear();
    screen.setColour(colours::kLightGreen);

    // The state holds the total as two separate fields; the hands are KeyStats already.
    printStatistic(screen, texts, texts.details_total, texts.details_total_mean,
                   KeyStats{state.CorrectCount, state.TotalTimeSum});
    screen.print("", LineEnd::Yes);
    printHand(screen, texts, state, texts.details_left_hand, texts.details_left_hand_mean,
              state.LeftHandStats, texts.details_left_fingers, kLeftTargets);
    screen.print("", LineEnd::Yes);
    printHand(screen, texts, state, texts.details_right_hand, texts.details_right_hand_mean,
              state.RightHandStats, texts.details_right_fingers, kRightTargets);
    screen.print(texts.details_press_key.text, LineEnd::Yes);

    waitForKey(platform.keyboard);
}

}  // namespace sormilot
