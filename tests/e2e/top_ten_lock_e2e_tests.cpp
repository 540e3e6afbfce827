// The real game while another program holds the lock of its directory and never lets go.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "game_window.h"
#include "screen/palette.h"
#include "x_session_test.h"

namespace sormilot::e2e {
namespace {

using namespace colours;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Holds the directory's lock from this process for as long as it lives.
class LockHolder {
  public:
    explicit LockHolder(const std::filesystem::path& directory)
        : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~LockHolder() { ::close(fd_); }
    bool take() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

  private:
    int fd_;
};

using LockedDirectory = XSessionTest;

TEST_F(LockedDirectory, TheGameWaitsAFewSecondsThenGoesOnUnlockedWithOneLine) {
    GameWindow game(session());
    LockHolder holder(game.directory());
    ASSERT_TRUE(holder.take());
    ASSERT_TRUE(game.abandonTestAs("Testaaja"));
    const auto results_shown = Clock::now();
    ASSERT_TRUE(game.waitForText(23, 5, "Valitse:", kLightGreen, 15s));
    const auto waited = Clock::now() - results_shown;
    EXPECT_GT(waited, 2s);
    EXPECT_LT(waited, 8s);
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
