#pragma once

#include <string_view>

#include "game/game_state.h"
#include "screen/screen.h"

namespace sormilot {

// The mean reaction time in seconds cut down to whole milliseconds; the count must be above 0.
float meanReactionTime(const KeyStats& stats);

// Prints the mean, then the word for seconds, and ends the line.
void printMeanReactionTime(Screen& screen, const KeyStats& stats, std::string_view seconds);

}  // namespace sormilot
