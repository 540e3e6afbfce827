#include <cstdio>

#include "flow/game_flow.h"
#include "game/game_state.h"
#include "platform/quit.h"
#include "platform/sdl/sdl_platform.h"

int main() {
    try {
        sormilot::SdlPlatform sdl;
        sormilot::Platform platform = sdl.platform();
        sormilot::GameState state;
        sormilot::RunGame(platform, state);
    } catch (const sormilot::DisplayError& error) {
        std::fprintf(stderr, "sormilot: %s\n", error.what());
        return 1;
    } catch (const sormilot::QuitRequested&) {
        return 0;
    }
    return 0;
}
