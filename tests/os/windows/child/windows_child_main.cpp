// A second process for the Windows tests of the lock, the save and the problem report; the
// tests start it with CreateProcess and end it with TerminateProcess.
//   hold DIR MARKER [GO]     takes the locks of the list in DIR (the folder's and the file's),
//                            creates MARKER, then waits to be killed, or until GO exists
//   hold-for DIR MARKER MS LET_GO
//                            holds them likewise for MS milliseconds, then reads the steady
//                            clock, lets them go and writes the clock's count into LET_GO
//   rounds DIR CONTROL COPY COPIES ROUNDS
//                            one of COPIES copies saving a round at once: creates
//                            CONTROL\ready-COPY, then for each round R waits for CONTROL\round-R,
//                            saves the result "cCOPYrR" above every earlier round's and creates
//                            CONTROL\done-R-COPY; stops early once CONTROL\stop exists. What
//                            a save that was not kept met goes into CONTROL\problems-COPY
//   save DIR MARKER SCORE    saves results that top the list, one after another, until killed;
//                            creates MARKER once the first save is done
//   report DIR COUNT         makes COUNT problem reports from the working directory DIR
//   shortcut LINK            prints the target, the working folder and the arguments of the
//                            shortcut LINK, as the shell reads them, one line each in UTF-8
//   bare PROGRAM ARGUMENT    runs PROGRAM ARGUMENT as Explorer starts a GUI program: with no
//                            standard handles and no console; exits with its exit code
//   console PROGRAM ARGUMENT runs it likewise, but from a console of this program's own, and
//                            prints the console's first line once it has ended

#include <windows.h>
// After windows.h, whose types they use.
#include <shlobj.h>
#include <shobjidl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "backends/headless/headless_backend.h"
#include "game/game_state.h"
#include "os/windows/wide_text.h"
#include "platform/os_services.h"
#include "results/top_ten_store.h"

namespace {

void createMarker(const std::filesystem::path& marker) {
    std::ofstream(marker).put('x');
}

bool isThere(const std::filesystem::path& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

int holdLocks(const std::filesystem::path& directory, const std::filesystem::path& marker,
              const std::filesystem::path& go) {
    const sormilot::OsServices os = sormilot::makeOsServices();
    const auto folder = os.locks->tryLock(directory);
    const auto file = os.files->tryLockFile(directory / sormilot::kTopTenFileName);
    if (!folder || !file) {
        return 3;
    }
    createMarker(marker);
    while (go.empty() || !isThere(go)) {
        Sleep(go.empty() ? INFINITE : 5);
    }
    return 0;
}

int holdLocksFor(const std::filesystem::path& directory, const std::filesystem::path& marker,
                 int milliseconds, const std::filesystem::path& let_go) {
    const sormilot::OsServices os = sormilot::makeOsServices();
    auto folder = os.locks->tryLock(directory);
    auto file = os.files->tryLockFile(directory / sormilot::kTopTenFileName);
    if (!folder || !file) {
        return 3;
    }
    createMarker(marker);
    Sleep(static_cast<DWORD>(milliseconds));
    // Read before the locks go: the waiting copy may save before this process runs again. The
    // steady clock is the performance counter, the same in every process.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // In the game's order.
    folder.reset();
    file.reset();
    std::ofstream(let_go) << now;
    return 0;
}

int playRounds(const std::filesystem::path& directory, const std::filesystem::path& control,
               int copy, int copies, int rounds) {
    const std::wstring own = std::to_wstring(copy);
    createMarker(control / (L"ready-" + own));
    sormilot::HeadlessBackend headless(directory);
    sormilot::Platform platform = headless.platform();
    for (int round = 0; round < rounds; ++round) {
        const std::wstring number = std::to_wstring(round);
        while (!isThere(control / (L"round-" + number))) {
            if (isThere(control / L"stop")) {
                return 4;
            }
            Sleep(1);
        }
        sormilot::GameState state;
        state.PlayerName = "c" + std::to_string(copy) + "r" + std::to_string(round);
        state.FinalPoints = static_cast<float>(1000 + round * copies + copy);
        const sormilot::TopTenOutcome outcome = sormilot::UpdateTopTen(platform, state);
        // What a lost save met, for the test to tell.
        if (outcome != sormilot::TopTenOutcome::Kept || !headless.problems().lines().empty()) {
            std::ofstream notes(control / (L"problems-" + own), std::ios::app);
            notes << "round " << round << ", outcome " << static_cast<int>(outcome) << "\n";
            for (const std::string& line : headless.problems().lines()) {
                notes << "  " << line << "\n";
            }
        }
        headless.problems().clear();
        createMarker(control / (L"done-" + number + L"-" + own));
    }
    return 0;
}

[[noreturn]] void saveUntilKilled(const std::filesystem::path& directory,
                                  const std::filesystem::path& marker, float first_score) {
    sormilot::HeadlessBackend headless(directory);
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

int printShortcut(const wchar_t* link_file) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 4;
    }
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    int status = 5;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(link_file, STGM_READ))) {
        wchar_t target[MAX_PATH] = {};
        wchar_t folder[MAX_PATH] = {};
        wchar_t arguments[MAX_PATH] = {};
        link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
        link->GetWorkingDirectory(folder, MAX_PATH);
        link->GetArguments(arguments, MAX_PATH);
        std::cout << sormilot::utf8Text(target) << "\n"
                  << sormilot::utf8Text(folder) << "\n"
                  << sormilot::utf8Text(arguments) << "\n";
        status = 0;
    }
    if (file != nullptr) {
        file->Release();
    }
    if (link != nullptr) {
        link->Release();
    }
    CoUninitialize();
    return status;
}

// Starts `program argument` without standard handles and waits for its end.
int runWithoutHandles(const std::wstring& program, const std::wstring& argument) {
    std::wstring command = L"\"" + program + L"\" " + argument;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // No handles at all, rather than this program's own.
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return 6;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 7;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

int runFromOwnConsole(const std::wstring& program, const std::wstring& argument) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    FreeConsole();
    if (!AllocConsole()) {
        return 8;
    }
    const int status = runWithoutHandles(program, argument);
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    wchar_t line[80] = {};
    DWORD count = 0;
    ReadConsoleOutputCharacterW(console, line, 80, COORD{0, 0}, &count);
    std::wstring text(line, count);
    text.erase(text.find_last_not_of(L' ') + 1);
    const std::string utf8 = sormilot::utf8Text(text) + "\n";
    DWORD written = 0;
    WriteFile(output, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"hold" && (argc == 4 || argc == 5)) {
        return holdLocks(argv[2], argv[3], argc == 5 ? argv[4] : L"");
    }
    if (mode == L"hold-for" && argc == 6) {
        return holdLocksFor(argv[2], argv[3], std::stoi(argv[4]), argv[5]);
    }
    if (mode == L"rounds" && argc == 7) {
        return playRounds(argv[2], argv[3], std::stoi(argv[4]), std::stoi(argv[5]),
                          std::stoi(argv[6]));
    }
    if (mode == L"save" && argc == 5) {
        saveUntilKilled(argv[2], argv[3], std::stof(argv[4]));
    }
    if (mode == L"report" && argc == 4) {
        SetCurrentDirectoryW(argv[2]);
        const auto report = sormilot::makeProblemReport();
        for (int line = 0; line < std::stoi(argv[3]); ++line) {
            report->report("problem " + std::to_string(line));
        }
        return 0;
    }
    if (mode == L"bare" && argc == 4) {
        FreeConsole();
        return runWithoutHandles(argv[2], argv[3]);
    }
    if (mode == L"console" && argc == 4) {
        return runFromOwnConsole(argv[2], argv[3]);
    }
    if (mode == L"shortcut" && argc == 3) {
        return printShortcut(argv[2]);
    }
    return 2;
}
