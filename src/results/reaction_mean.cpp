#include "results/reaction_mean.h"

#include <cmath>

namespace sormilot {

float meanReactionTime(const KeyStats& stats) {
    return std::floor(stats.timeSum * 1000.0f / stats.count) / 1000.0f;
}

void printMeanReactionTime(Screen& screen, const KeyStats& stats) {
    screen.printNumber(meanReactionTime(stats), LineEnd::No);
    screen.print("sekuntia", LineEnd::Yes);
}

}  // namespace sormilot
