#pragma once

#include "game/game_state.h"
#include "platform/platform.h"

namespace sormilot {

// The menu line confirmed with Enter; Esc on line 3 also gives Quit.
enum class MenuChoice { Details = 1, NewGame = 2, Quit = 3 };

// Draws the top-ten list and the menu under the results, then waits for the player's choice
// while the new entry's row flickers in random colours.
MenuChoice ShowListAndMenu(Platform& platform, GameState& state);

}  // namespace sormilot
