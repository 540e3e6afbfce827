// Writes a top-ten file as the desktop game writes it, so that the browser tests can compare
// the page's bytes with the desktop's. Usage: sormilot_list_writer FILE [SCORE NAME]...
// Names are UTF-8 and stored in code page 437; the rest of the list is as a new game has it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/game_state.h"
#include "platform/os_services.h"
#include "results/top_ten_store.h"
#include "text/cp437_text.h"
#include "text/file_error.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0 || argc - 2 > 20) {
        std::fprintf(stderr, "usage: %s FILE [SCORE NAME]... (at most ten)\n", argv[0]);
        return 2;
    }
    sormilot::TopTenList list = sormilot::GameState{}.TopTen;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::size_t place = static_cast<std::size_t>(i - 2) / 2;
        list[place] = sormilot::TopTenEntry{std::strtof(argv[i], nullptr),
                                            sormilot::cp437FromUtf8(argv[i + 1])};
    }
    try {
        sormilot::saveTopTen(*sormilot::makeOsServices().files, argv[1], list);
    } catch (const sormilot::FileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
