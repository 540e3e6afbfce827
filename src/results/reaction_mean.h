#pragma once

#include "game/game_state.h"
#include "screen/screen.h"

namespace sormilot {

// The mean reaction time in seconds cut down to whole milliseconds; the count must be above 0.
float meanReactionTime(const KeyStats& stats);

// Prints the mean, then "sekuntia", and ends the line.
void printMeanReactionTime(Screen& screen, const KeyStats& stats);

}  // namespace sormilot
