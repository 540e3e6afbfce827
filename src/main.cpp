#include "flow/game_flow.h"
#include "flow/game_state.h"
#include "platform/problem_report.h"
#include "platform/process_setup.h"
#include "platform/quit.h"
#include "platform/sdl/sdl_platform.h"

int main() {
    try {
        sormilot::ProcessSetup process;
        sormilot::SdlPlatform sdl;
        sormilot::Platform platform = sdl.platform();
        sormilot::GameState state;
        sormilot::RunGame(platform, state);
    } catch (const sormilot::DisplayError& error) {
        sormilot::reportStartupFailure(error.what());
        return 1;
    } catch (const sormilot::QuitRequested&) {
        return 0;
    }
    return 0;
}
