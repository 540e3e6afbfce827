/*
 * Works out and prints a mean reaction time.
 */
#include "results/reaction_mean.h"

#include <cmath>

namespace sormilot {

float meanReactionTime(const KeyStats& stats) {
    // 1 s over 3 keys: 333.33 is floored to 333, giving 0.333.
    return std::floor(stats.timeSum * 1000.0f / stats.count) / 1000.0f;
}

void printMeanReactionTime(Screen& screen, const KeyStats& stats, std::string_view seconds) {
    screen.printNumber(meanReactionTime(stats), LineEnd::No);
    screen.print(seconds, LineEnd::Yes);
}

}  // namespace sormilot
