#pragma once

#include <string_view>

namespace sormilot {

// One line about a problem the game goes on after (a save that failed), where the player
// can find it.
void reportProblem(std::string_view line);

// Why the program could not start; it ends right after.
void reportStartupFailure(std::string_view line);

}  // namespace sormilot
