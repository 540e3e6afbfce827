#include <cstdio>
#include <memory>

#include "flow/game_flow.h"
#include "game/game_state.h"
#include "platform/backend.h"
#include "platform/quit.h"

int main() {
    try {
        const std::unique_ptr<sormilot::Backend> backend = sormilot::makeBackend();
        sormilot::Platform platform = backend->platform();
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
