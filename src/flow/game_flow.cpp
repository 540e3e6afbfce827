#include "flow/game_flow.h"

#include "flow/instruction_screen.h"
#include "flow/intro_screen.h"
#include "flow/name_entry.h"
#include "typing/test_run.h"

namespace sormilot {

namespace {

void startUp(Platform& platform, GameState& state) {
    state.MenuItem = 1;
    platform.random.seed(platform.clock.read());
    platform.screen.clear();
    platform.screen.setColour(10);
}

}  // namespace

void RunGame(Platform& platform, GameState& state) {
    startUp(platform, state);
    ShowIntroScreen(platform);
    EnterPlayerName(platform, state);
    ShowInstructionScreen(platform, state);
    RunTest(platform, state);
}

}  // namespace sormilot
