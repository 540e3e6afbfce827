// The real game while another program holds the locks of its list and never lets go.

#include <signal.h>

#include <chrono>
#include <memory>
#include <string>

#include "child_process.h"
#include "game_window.h"
#include "os/posix/posix_directory_locks.h"
#include "os/posix/posix_file_system.h"
#include "results/top_ten_store.h"
#include "screen/palette.h"
#include "x_session_test.h"

namespace sormilot::e2e {
namespace {

using namespace colours;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Holds the locks of the list in the directory from this process for as long as it lives: the
// directory's and the list's own.
class LockHolder {
  public:
    explicit LockHolder(const std::filesystem::path& directory) : directory_(directory) {}
    bool take() {
        folder_ = PosixDirectoryLocks().tryLock(directory_);
        list_ = PosixFileSystem().tryLockFile(directory_ / kTopTenFileName);
        return folder_ && list_;
    }

  private:
    std::filesystem::path directory_;
    std::unique_ptr<HeldLock> folder_;
    std::unique_ptr<HeldLock> list_;
};

using LockedDirectory = XSessionTest;

TEST_F(LockedDirectory, TheGameWaitsAFewSecondsThenGoesOnUnlockedWithOneLine) {
    GameWindow game(session());
    LockHolder holder(game.directory());
    ASSERT_TRUE(holder.take());
    ASSERT_TRUE(game.abandonTestAs("Testaaja"));
    const auto results_shown = Clock::now();
    const long switches_before = voluntarySwitches(game.process().pid());
    ASSERT_TRUE(game.waitForText(23, 5, "Valitse:", kLightGreen, 15s));
    const auto waited = Clock::now() - results_shown;
    EXPECT_GT(waited, 2s);
    EXPECT_LT(waited, 8s);
    // The wait sleeps until the time is up, where a try every 10 ms woke 300 times.
    EXPECT_LT(voluntarySwitches(game.process().pid()) - switches_before, 100);
    const std::string errors = game.errorOutput();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("sormilot: the top-ten file was not locked"), std::string::npos)
        << errors;
    EXPECT_EQ(game.fileContents("sormilot.top").size(), 70u);
    game.key("Up Return");
    EXPECT_TRUE(game.exitsWith(0));
}

TEST_F(LockedDirectory, CloseButtonAndStopSignalsEndTheWaitAtOnce) {
    for (const int stop : {0, SIGTERM, SIGINT}) {
        GameWindow game(session());
        LockHolder holder(game.directory());
        ASSERT_TRUE(holder.take());
        ASSERT_TRUE(game.abandonTestAs("Testaaja"));
        if (stop == 0) {
            game.requestClose();
        } else {
            game.process().sendSignal(stop);
        }
        EXPECT_TRUE(game.exitsWith(0, 1500ms)) << (stop == 0 ? "close" : strsignal(stop));
        EXPECT_EQ(game.fileContents("sormilot.top"), "");
    }
}

}  // namespace
}  // namespace sormilot::e2e
