// A second process for the Windows tests of the lock, the save and the problem report; the
// tests start it with CreateProcess and end it with TerminateProcess.
//   hold DIR MARKER          takes the lock of DIR, creates MARKER, then waits to be killed
//   save DIR MARKER SCORE    saves results that top the list, one after another, until killed;
//                            creates MARKER once the first save is done
//   report DIR               makes one problem report from the working directory DIR

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/game_state.h"
#include "platform/headless/headless_platform.h"
#include "platform/os_services.h"
#include "results/top_ten_store.h"

namespace {

void createMarker(const std::filesystem::path& marker) {
    std::ofstream(marker).put('x');
}

[[noreturn]] void holdLock(const std::filesystem::path& directory,
                           const std::filesystem::path& marker) {
    const auto held = sormilot::makeOsServices().locks->tryLock(directory);
    if (!held) {
        std::exit(3);
    }
    createMarker(marker);
    for (;;) {
        Sleep(INFINITE);
    }
}

[[noreturn]] void saveUntilKilled(const std::filesystem::path& directory,
                                  const std::filesystem::path& marker, float first_score) {
    sormilot::HeadlessPlatform headless(directory);
    sormilot::Platform platform = headless.platform();
    sormilot::GameState state;
    state.PlayerName = "K";
    for (float score = first_score;; ++score) {
        state.FinalPoints = score;
        sormilot::UpdateTopTen(platform, state);
        if (score == first_score) {
            createMarker(marker);
        }
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"hold" && argc == 4) {
        holdLock(argv[2], argv[3]);
    }
    if (mode == L"save" && argc == 5) {
        saveUntilKilled(argv[2], argv[3], std::stof(argv[4]));
    }
    if (mode == L"report" && argc == 3) {
        SetCurrentDirectoryW(argv[2]);
        sormilot::makeProblemReport()->report("the top-ten file was not saved");
        return 0;
    }
    return 2;
}
