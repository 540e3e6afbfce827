#include "flow/game_flow.h"

#include "flow/instruction_screen.h"
#include "flow/intro_screen.h"
#include "flow/name_entry.h"
#include "flow/new_game_reset.h"
#include "results/details_screen.h"
#include "results/results_screen.h"
#include "results/top_ten_menu.h"
#include "results/top_ten_notice.h"
#include "results/top_ten_store.h"
#include "screen/palette.h"
#include "typing/timed_run.h"

namespace sormilot {

namespace {

void startUp(Platform& platform, GameState& state) {
    state.MenuItem = 1;
    platform.random.seed(platform.clock.read());
    platform.screen.clear();
    platform.screen.setColour(colours::kLightGreen);
}

// The results, the top-ten update with a word to the player where the file did not take the
// result as it should, and the menu. A visit to the details screen comes back here with
// BackFromDetails set, so that the update only saves the list again.
MenuChoice showResultsUntilChoice(Platform& platform, GameState& state) {
    for (;;) {
        ShowResults(platform, state);
        const TopTenOutcome outcome = UpdateTopTen(platform, state);
        state.BackFromDetails = 0;
        tellTopTenOutcome(platform.screen, outcome);
        const MenuChoice choice = ShowListAndMenu(platform, state);
        if (choice != MenuChoice::Details) {
            return choice;
        }
        ShowDetails(platform, state);
        state.BackFromDetails = 1;
    }
}

}  // namespace

void RunGame(Platform& platform, GameState& state) {
    startUp(platform, state);
    ShowIntroScreen(platform);
    for (;;) {
        EnterPlayerName(platform, state);
        ShowInstructionScreen(platform, state);
        RunTest(platform, state);
        if (showResultsUntilChoice(platform, state) == MenuChoice::Quit) {
            return;
        }
        ResetForNewGame(state);
    }
}

}  // namespace sormilot
