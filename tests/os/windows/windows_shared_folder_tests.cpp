// Two PCs saving into one shared folder. Two Wine set-ups stand for them: they share no named
// object (the folder's mutex of one is not seen by the other), but the file locks of both are
// the Linux file's record locks, as an SMB server's are the same for every PC. The second set-up
// is the one that scripts/windows-tests.sh names in SORMILOT_SECOND_WINE_PREFIX.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "os/windows/windows_child.h"
#include "os/windows/windows_file_system.h"
#include "results/top_ten_store.h"
#include "support/missing_tool.h"
#include "support/temp_directory.h"
#include "support/top_ten_games.h"

namespace sormilot {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kCopiesPerPc = 4;
constexpr int kRounds = 25;
constexpr auto kStartLimit = 60s;
constexpr auto kRoundLimit = 30s;

// The Linux name of a Windows path, which Wine alone can tell.
std::optional<std::string> unixPathOf(const fs::path& path) {
    using ToUnix = char* (*)(const wchar_t*);
    // Through void*, as GetProcAddress's type fits no function.
    const auto to_unix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* const name = to_unix != nullptr ? to_unix(path.c_str()) : nullptr;
    if (name == nullptr) {
        return std::nullopt;
    }
    std::string unix_path = name;
    HeapFree(GetProcessHeap(), 0, name);
    return unix_path;
}

// The same file as both set-ups name it: through Z:, Wine's drive for the whole Linux tree.
fs::path sharedName(const std::string& unix_path) {
    std::wstring name = L"Z:";
    for (const char unit : unix_path) {
        name += unit == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(unit));
    }
    return name;
}

// The helper program run in the second set-up, through Linux: it says nothing back but the
// files it makes.
class SecondPc {
  public:
    static std::optional<SecondPc> find() {
        const char* prefix = std::getenv("SORMILOT_SECOND_WINE_PREFIX");
        std::wstring own(MAX_PATH, L'\0');
        own.resize(GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size())));
        const auto helper = unixPathOf(fs::path(own).parent_path() / L"sormilot_windows_child.exe");
        if (prefix == nullptr || *prefix == '\0' || !helper) {
            return std::nullopt;
        }
        return SecondPc(prefix, *helper);
    }

    bool start(const std::vector<std::wstring>& arguments) const {
        std::wstring line = L"/usr/bin/env WINEPREFIX=" + wide(prefix_) +
                            L" WINEDEBUG=-all setarch -R wine \"" + wide(helper_) + L"\"";
        for (const std::wstring& argument : arguments) {
            line += L" \"" + argument + L"\"";
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process)) {
            return false;
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    }

  private:
    SecondPc(std::string prefix, std::string helper)
        : prefix_(std::move(prefix)), helper_(std::move(helper)) {}

    static std::wstring wide(const std::string& text) {
        return std::wstring(text.begin(), text.end());
    }

    std::string prefix_;
    std::string helper_;
};

void createMarker(const fs::path& path) {
    std::ofstream(path).put('x');
}

// Waits until every one of `paths` exists; false when the time ran out first.
bool waitForAll(const std::vector<fs::path>& paths, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (const fs::path& path : paths) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !waitForFile(path, left)) {
            return false;
        }
    }
    return true;
}

// A folder that both set-ups reach under one name, with a folder beside it for the notes that
// the copies leave.
class SharedFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        second_ = SecondPc::find();
        const auto folder = unixPathOf(dir_.path());
        if (!second_ || !folder) {
            SORMILOT_MISSING_TOOL("no second Wine set-up to stand for a second PC");
        }
        games_ = sharedName(*folder) / L"games";
        control_ = sharedName(*folder) / L"control";
        fs::create_directory(games_);
        fs::create_directory(control_);
    }
    void TearDown() override {
        if (!control_.empty()) {
            createMarker(control_ / L"stop");
        }
    }

    std::optional<SecondPc> second_;
    TempDirectory dir_;
    fs::path games_;
    fs::path control_;
};

// The names of the round that the list lacks.
std::vector<std::string> lostOfRound(const fs::path& list, int round) {
    WindowsFileSystem files;
    TopTenList loaded{};
    loadTopTen(files, list, loaded);
    std::vector<std::string> lost;
    for (int copy = 0; copy < 2 * kCopiesPerPc; ++copy) {
        const std::string name = "c" + std::to_string(copy) + "r" + std::to_string(round);
        if (std::none_of(loaded.begin(), loaded.end(),
                         [&](const TopTenEntry& entry) { return entry.name == name; })) {
            lost.push_back(name);
        }
    }
    return lost;
}

// What the copies' saves that were not kept met, as they noted it.
std::string problemsOf(const fs::path& control, int copies) {
    std::string problems;
    for (int copy = 0; copy < copies; ++copy) {
        std::ifstream notes(control / (L"problems-" + std::to_wstring(copy)));
        for (std::string line; std::getline(notes, line);) {
            problems += "copy " + std::to_string(copy) + ": " + line + "\n";
        }
    }
    return problems;
}

TEST_F(SharedFolder, EightCopiesOnTwoPcsSavingAtOnceKeepEveryName) {
    constexpr int kCopies = 2 * kCopiesPerPc;
    std::vector<std::unique_ptr<WindowsChild>> here;
    std::vector<fs::path> ready;
    for (int copy = 0; copy < kCopies; ++copy) {
        const std::vector<std::wstring> arguments = {L"rounds",
                                                     games_.wstring(),
                                                     control_.wstring(),
                                                     std::to_wstring(copy),
                                                     std::to_wstring(kCopies),
                                                     std::to_wstring(kRounds)};
        if (copy < kCopiesPerPc) {
            here.push_back(std::make_unique<WindowsChild>(arguments));
            ASSERT_TRUE(here.back()->started()) << "error " << here.back()->startError();
        } else {
            ASSERT_TRUE(second_->start(arguments));
        }
        ready.push_back(control_ / (L"ready-" + std::to_wstring(copy)));
    }
    ASSERT_TRUE(waitForAll(ready, kStartLimit)) << "the copies did not start";
    int kept = 0;
    std::string lost;
    for (int round = 0; round < kRounds; ++round) {
        const std::wstring number = std::to_wstring(round);
        createMarker(control_ / (L"round-" + number));
        std::vector<fs::path> done;
        for (int copy = 0; copy < kCopies; ++copy) {
            done.push_back(control_ / (L"done-" + number + L"-" + std::to_wstring(copy)));
        }
        ASSERT_TRUE(waitForAll(done, kRoundLimit)) << "round " << round << " did not end";
        const std::vector<std::string> lost_now = lostOfRound(games_ / kTopTenFileName, round);
        kept += kCopies - static_cast<int>(lost_now.size());
        for (const std::string& name : lost_now) {
            lost += name + " ";
        }
    }
    for (const auto& child : here) {
        EXPECT_EQ(child->waitFor(kRoundLimit), 0u);
    }
    std::cout << "[ figures  ] names kept after 2 x " << kCopiesPerPc << " copies x " << kRounds
              << " rounds: " << kept << " of " << kCopies * kRounds << std::endl;
    EXPECT_EQ(kept, kCopies * kRounds) << "lost: " << lost << "\n" << problemsOf(control_, kCopies);
}

TEST_F(SharedFolder, AHolderOnAnotherPcMakesASaveWaitThenLetsItThrough) {
    const fs::path held = control_ / L"held";
    const fs::path go = control_ / L"go";
    ASSERT_TRUE(second_->start({L"hold", games_.wstring(), held.wstring(), go.wstring()}));
    ASSERT_TRUE(waitForFile(held, kStartLimit)) << "the holder did not start";

    HeadlessBackend headless(games_);
    GameState state;
    const double start_s = headless.clock().time();
    EXPECT_EQ(support::finishGame(headless, state, "Matti", 17600), TopTenOutcome::KeptUnlocked);
    EXPECT_GE(headless.clock().time() - start_s, kLockWait_s);
    ASSERT_EQ(headless.problems().lines().size(), 1u);
    EXPECT_NE(headless.problems().lines()[0].find("not locked"), std::string::npos)
        << headless.problems().lines()[0];

    createMarker(go);
    WindowsFileSystem files;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (!files.tryLockFile(games_ / kTopTenFileName) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    headless.problems().clear();
    EXPECT_EQ(support::finishGame(headless, state, "Liisa", 20000), TopTenOutcome::Kept);
    EXPECT_TRUE(headless.problems().lines().empty());
}

// The file's lock cannot be watched, but its holder moves the lock file aside as it lets go:
// the update wakes on that, not on a round of tries, and saves under the lock at once.
TEST_F(SharedFolder, AHolderOnAnotherPcThatLetsGoIsFollowedByTheSaveAtOnce) {
    const fs::path held = control_ / L"held";
    const fs::path let_go_note = control_ / L"let-go";
    ASSERT_TRUE(second_->start(
        {L"hold-for", games_.wstring(), held.wstring(), L"500", let_go_note.wstring()}));
    ASSERT_TRUE(waitForFile(held, kStartLimit)) << "the holder did not start";

    HeadlessBackend headless(games_);
    GameState state;
    EXPECT_EQ(support::finishGame(headless, state, "Matti", 17600), TopTenOutcome::Kept);
    const auto saved = std::chrono::steady_clock::now();
    // Both set-ups read the same Linux clock. The note may be there before its count is.
    std::chrono::steady_clock::rep count = 0;
    const auto deadline = saved + kStartLimit;
    while (!(std::ifstream(let_go_note) >> count) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(count, 0) << "the holder noted no let-go";
    const auto let_go =
        std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(count));
    std::cout << "[ figures  ] let go on another PC after 0.5 s: " << headless.waiter().waits()
              << " waits, saved "
              << std::chrono::duration<double, std::milli>(saved - let_go).count() << " ms later"
              << std::endl;
    EXPECT_GT(saved - let_go, std::chrono::steady_clock::duration::zero());
    // Coarse, for a loaded machine: under Wine the save itself takes about 10 ms.
    EXPECT_LT(saved - let_go, 100ms);
    EXPECT_LE(headless.waiter().waits(), 3);
    EXPECT_TRUE(headless.problems().lines().empty());
}

}  // namespace
}  // namespace sormilot
