// The directory lock on Windows: a named mutex, held against other threads and processes.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cwctype>
#include <optional>
#include <thread>

#include "platform/directory_lock.h"
#include "support/temp_directory.h"
#include "windows/windows_child.h"

namespace sormilot {
namespace {

using namespace std::chrono_literals;

// Takes the lock on another thread, which also lets it go, as a mutex must be.
class LockOnThread {
  public:
    explicit LockOnThread(std::filesystem::path directory)
        : thread_([this, directory] {
              DirectoryLock lock(directory);
              taken_ = true;
              while (!release_) {
                  std::this_thread::sleep_for(1ms);
              }
          }) {}
    ~LockOnThread() {
        release_ = true;
        thread_.join();
    }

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

TEST(WindowsDirectoryLock, AnotherThreadWaitsUntilTheHolderLetsGoWhateverTheSpelling) {
    TempDirectory dir;
    std::optional<DirectoryLock> lock(std::in_place, dir.path());
    LockOnThread other(otherSpelling(dir.path()));
    EXPECT_FALSE(other.takenWithin(200ms));
    lock.reset();
    EXPECT_TRUE(other.takenWithin(5s));
}

TEST(WindowsDirectoryLock, AnotherProcessHoldsItUntilItIsKilledAndLeavesNoFile) {
    TempDirectory dir;
    TempDirectory markers;
    const auto held = markers.file("held");
    WindowsChild holder({L"hold", dir.path().wstring(), held.wstring()});
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(waitForFile(held, 20s));
    {
        LockOnThread waiting(dir.path());
        EXPECT_FALSE(waiting.takenWithin(200ms));
        // A killed holder abandons the mutex, and the waiting side takes it.
        holder.kill();
        EXPECT_TRUE(waiting.takenWithin(5s));
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace sormilot
