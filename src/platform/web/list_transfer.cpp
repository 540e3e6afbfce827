// The page's upload of a top-ten file: read by the game's own field rules and written back as
// the game writes its file, so that a list from the desktop and one from the browser agree.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "game/game_state.h"
#include "results/top_ten_store.h"

// The list in `path` as the bytes of the game's file; the caller frees them with free(). The
// bytes end at the first NUL, which no line of the file holds.
extern "C" EMSCRIPTEN_KEEPALIVE char* sormilot_normalised_list(const char* path) {
    sormilot::TopTenList list = sormilot::GameState{}.TopTen;
    sormilot::loadTopTen(path, list);
    std::string bytes;
    for (const std::string& line : sormilot::topTenLines(list)) {
        bytes += line + "\r\n";
    }
    char* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (copy != nullptr) {
        std::memcpy(copy, bytes.c_str(), bytes.size() + 1);
    }
    return copy;
}
