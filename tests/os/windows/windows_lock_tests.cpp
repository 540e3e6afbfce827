// The locks on Windows: the folder's named mutex, held against other threads and processes,
// and the list's LockFileEx, which a killed holder lets go.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cwctype>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "game/game_state.h"
#include "os/windows/windows_child.h"
#include "os/windows/windows_directory_locks.h"
#include "os/windows/windows_file_system.h"
#include "os/windows/windows_folder_watch.h"
#include "os/windows/windows_handle.h"
#include "results/top_ten_store.h"
#include "support/temp_directory.h"
#include "support/top_ten_games.h"

namespace sormilot {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Waits for the lock on another thread, which also lets it go, as a mutex must be.
class LockOnThread {
  public:
    explicit LockOnThread(std::filesystem::path directory)
        : thread_([this, directory] {
              WindowsDirectoryLocks locks;
              std::unique_ptr<HeldLock> held;
              while (!held && !release_) {
                  held = locks.tryLock(directory);
                  std::this_thread::sleep_for(1ms);
              }
              taken_ = held != nullptr;
              while (!release_) {
                  std::this_thread::sleep_for(1ms);
              }
          }) {}
    ~LockOnThread() {
        release_ = true;
        thread_.join();
    }
    LockOnThread(const LockOnThread&) = delete;
    LockOnThread& operator=(const LockOnThread&) = delete;

    bool takenWithin(std::chrono::milliseconds timeout) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!taken_ && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        return taken_;
    }

  private:
    std::atomic<bool> taken_{false};
    std::atomic<bool> release_{false};
    std::thread thread_;
};

// Windows compares names without case and ignores a trailing separator: the same folder.
std::filesystem::path otherSpelling(const std::filesystem::path& directory) {
    std::wstring text = directory.wstring();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t unit) { return static_cast<wchar_t>(std::towupper(unit)); });
    return text + L"\\";
}

TEST(WindowsDirectoryLocks, AnotherThreadWaitsUntilTheHolderLetsGoWhateverTheSpelling) {
    TempDirectory dir;
    WindowsDirectoryLocks locks;
    std::unique_ptr<HeldLock> held = locks.tryLock(dir.path());
    ASSERT_NE(held, nullptr);
    LockOnThread other(otherSpelling(dir.path()));
    EXPECT_FALSE(other.takenWithin(200ms));
    held.reset();
    EXPECT_TRUE(other.takenWithin(5s));
}

// A process that holds the locks of the list in the folder until the test kills it.
class HolderProcess {
  public:
    explicit HolderProcess(const std::filesystem::path& directory)
        : process_({L"hold", directory.wstring(), marker_.file("held").wstring()}) {}

    bool holds() { return process_.started() && waitForFile(marker_.file("held"), 20s); }
    void kill() { process_.kill(); }

  private:
    TempDirectory marker_;
    WindowsChild process_;
};

TEST(WindowsDirectoryLocks, AnotherProcessHoldsThemUntilItIsKilledAndTheNextHolderLeavesNoFile) {
    TempDirectory dir;
    HolderProcess holder(dir.path());
    ASSERT_TRUE(holder.holds());
    WindowsDirectoryLocks locks;
    WindowsFileSystem files;
    const auto list = dir.file(kTopTenFileName);
    EXPECT_EQ(locks.tryLock(dir.path()), nullptr);
    EXPECT_EQ(files.tryLockFile(list), nullptr);
    // A killed holder abandons the mutex, which passes on at once, and its handle's lock.
    holder.kill();
    EXPECT_NE(locks.tryLock(dir.path()), nullptr);
    EXPECT_NE(files.tryLockFile(list), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Process ids are unique on one PC only: a copy on another PC with this one's id may still have
// its own lock file open under the name that this one's would take when moved aside. Let go, the
// lock file must still leave its name while a copy that tries it has it open, or that copy
// locks a file on its way out while the next one makes and locks a new one.
TEST(WindowsFileLock, LetGoItLeavesItsNameThoughAnotherPcHasACopyWithTheSameId) {
    TempDirectory dir;
    const auto list = dir.file(kTopTenFileName);
    const std::wstring lock_file = list.wstring() + L".lock";
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const WindowsHandle others(
        CreateFileW((lock_file + L".gone" + std::to_wstring(GetCurrentProcessId())).c_str(),
                    GENERIC_READ, kShareAll, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(others.valid());
    WindowsFileSystem files;
    auto held = files.tryLockFile(list);
    ASSERT_NE(held, nullptr);
    const WindowsHandle trying(CreateFileW(lock_file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                           kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(trying.valid());
    held.reset();
    EXPECT_EQ(GetFileAttributesW(lock_file.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(WindowsDirectoryLocks, AHolderThatNeverLetsGoHoldsUpTheUpdateABoundedTime) {
    TempDirectory dir;
    HolderProcess holder(dir.path());
    ASSERT_TRUE(holder.holds());
    HeadlessBackend headless(dir.path());
    Platform platform = headless.platform();
    GameState state;
    state.PlayerName = "Matti";
    state.FinalPoints = 17600;
    const double start_s = headless.clock().time();
    EXPECT_EQ(UpdateTopTen(platform, state), TopTenOutcome::KeptUnlocked);
    const double waited_s = headless.clock().time() - start_s;
    EXPECT_GE(waited_s, kLockWait_s);
    EXPECT_LT(waited_s, kLockWait_s + 0.5);
    // It sleeps on a watch of the folder, which sees no change here, rather than trying again
    // every 10 ms; only the watch's bound wakes it.
    const auto rechecks =
        static_cast<int>(kLockWait_s * 1000 / WindowsFolderWatch::kRecheck.count());
    std::cout << "[ figures  ] held throughout: " << headless.waiter().waits() << " waits"
              << std::endl;
    EXPECT_LE(headless.waiter().waits(), rechecks + 3);
    ASSERT_EQ(headless.problems().lines().size(), 1u);
    EXPECT_NE(headless.problems().lines()[0].find("not locked"), std::string::npos)
        << headless.problems().lines()[0];
    EXPECT_EQ(dir.readFile(kTopTenFileName).substr(0, 16), " 17600 \r\nMatti\r\n");
}

// The update wakes when the holder lets go of the locks, not on a round of tries, and saves
// under them at once; a holder that dies moves no lock file, so the watch's bound finds that.
TEST(WindowsDirectoryLocks, AHolderThatLetsGoOrDiesIsFollowedByTheSaveAtOnce) {
    for (const bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "killed" : "let go");
        TempDirectory dir;
        TempDirectory notes;
        const auto held = notes.file("held");
        const auto let_go_note = notes.file("let-go");
        WindowsChild holder(
            dies ? std::vector<std::wstring>{L"hold", dir.path().wstring(), held.wstring()}
                 : std::vector<std::wstring>{L"hold-for", dir.path().wstring(), held.wstring(),
                                             L"500", let_go_note.wstring()});
        ASSERT_TRUE(holder.started() && waitForFile(held, 20s));
        SteadyClock::time_point killed;
        std::thread killer;
        if (dies) {
            killer = std::thread([&] {
                std::this_thread::sleep_for(500ms);
                killed = SteadyClock::now();
                holder.kill();
            });
        }
        HeadlessBackend headless(dir.path());
        GameState state;
        EXPECT_EQ(support::finishGame(headless, state, "Matti", 17600), TopTenOutcome::Kept);
        const auto saved = SteadyClock::now();
        SteadyClock::time_point let_go;
        if (dies) {
            killer.join();
            let_go = killed;
        } else {
            ASSERT_EQ(holder.waitFor(20s), DWORD{0});
            SteadyClock::rep count = 0;
            std::ifstream(let_go_note) >> count;
            let_go = SteadyClock::time_point(SteadyClock::duration(count));
        }
        std::cout << "[ figures  ] " << (dies ? "killed" : "let go")
                  << " after 0.5 s: " << headless.waiter().waits() << " waits, saved "
                  << std::chrono::duration<double, std::milli>(saved - let_go).count()
                  << " ms later" << std::endl;
        EXPECT_GT(saved - let_go, SteadyClock::duration::zero());
        // Coarse, for a loaded machine: under Wine the save itself takes about 10 ms.
        EXPECT_LT(saved - let_go, dies ? WindowsFolderWatch::kRecheck + 100ms : 100ms);
        EXPECT_LE(headless.waiter().waits(), dies ? 5 : 3);
        EXPECT_TRUE(headless.problems().lines().empty());
        EXPECT_EQ(dir.readFile(kTopTenFileName).substr(0, 16), " 17600 \r\nMatti\r\n");
        EXPECT_EQ(dir.names(), std::vector<std::string>{kTopTenFileName});
    }
}

}  // namespace
}  // namespace sormilot
