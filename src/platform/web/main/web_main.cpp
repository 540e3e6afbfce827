#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "flow/game_flow.h"
#include "flow/game_state.h"
#include "platform/quit.h"
#include "platform/web/web_page.h"
#include "platform/web/web_platform.h"
#include "results/top_ten_store.h"

// The page calls this on an uploaded list: the bytes read by the game's own field rules and
// written back as the game writes its file. The caller frees the result with free().
extern "C" EMSCRIPTEN_KEEPALIVE char* sormilot_normalised_list(const char* path) {
    sormilot::TopTenList list = sormilot::GameState{}.TopTen;
    sormilot::loadTopTen(path, list);
    std::string bytes;
    for (const std::string& line : sormilot::topTenLines(list)) {
        bytes += line + "\r\n";
    }
    char* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
    std::memcpy(copy, bytes.c_str(), bytes.size() + 1);
    return copy;
}

int main() {
    try {
        sormilot::WebPlatform web;
        sormilot::Platform platform = web.platform();
        sormilot::GameState state;
        sormilot::RunGame(platform, state);
    } catch (const sormilot::QuitRequested&) {
    }
    sormilot_ended();
    return 0;
}
