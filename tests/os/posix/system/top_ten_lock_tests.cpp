// Another program that takes the directory's lock and never lets go.

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "os/posix/posix_directory_locks.h"
#include "platform/quit.h"
#include "results/top_ten_store.h"
#include "support/temp_directory.h"
#include "support/top_ten_games.h"

namespace sormilot {
namespace {

// A process that holds the directory's lock until the test ends it.
class ForeverHolder {
  public:
    explicit ForeverHolder(const std::filesystem::path& directory) {
        int ready[2];
        if (::pipe(ready) != 0) {
            throw std::runtime_error("no pipe");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            auto held = PosixDirectoryLocks().tryLock(directory);
            (void)!::write(ready[1], held ? "y" : "n", 1);
            for (;;) {
                ::pause();
            }
        }
        char answer = 0;
        held_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~ForeverHolder() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool held() const { return held_; }

  private:
    pid_t pid_ = -1;
    bool held_ = false;
};

class TopTenLock : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(holder_.held()); }

    TopTenOutcome finishGame(GameState& state) {
        state.PlayerName = "Matti";
        state.FinalPoints = 17600;
        Platform platform = headless_.platform();
        return UpdateTopTen(platform, state);
    }

    TempDirectory dir_;
    ForeverHolder holder_{dir_.path()};
    HeadlessBackend headless_{dir_.path()};
};

TEST_F(TopTenLock, TheUpdateWaitsABoundedTimeThenSavesUnlockedAndSaysSo) {
    GameState state;
    const double start_s = headless_.clock().time();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(finishGame(state), TopTenOutcome::KeptUnlocked);
    const double waited_s = headless_.clock().time() - start_s;
    EXPECT_GE(waited_s, kLockWait_s);
    EXPECT_LT(waited_s, kLockWait_s + 0.5);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    ASSERT_EQ(headless_.problems().lines().size(), 1u);
    EXPECT_NE(headless_.problems().lines()[0].find("not locked"), std::string::npos)
        << headless_.problems().lines()[0];
    EXPECT_EQ(state.NewEntryRank, 1);
    EXPECT_EQ(dir_.readFile(kTopTenFileName).substr(0, 16), " 17600 \r\nMatti\r\n");
}

TEST_F(TopTenLock, CloseWhileWaitingEndsAtOnceAndTouchesNoFile) {
    dir_.writeFile(kTopTenFileName, " 500 \r\nAa\r\n");
    headless_.waiter().onWait([this] {
        if (headless_.waiter().waits() == 5) {
            throw QuitRequested{};
        }
    });
    GameState state;
    EXPECT_THROW(finishGame(state), QuitRequested);
    EXPECT_EQ(headless_.waiter().waits(), 5);
    EXPECT_EQ(dir_.readFile(kTopTenFileName), " 500 \r\nAa\r\n");
    EXPECT_EQ(dir_.names(), std::vector<std::string>{kTopTenFileName});
}

// Copies that reach one shared list through links in folders of their own take turns too.
TEST(TopTenLockOfALinkedList, IsTheLockOfTheFolderWhereTheListLives) {
    TempDirectory root;
    const auto shared = root.path() / "shared";
    const auto game = root.path() / "game";
    std::filesystem::create_directory(shared);
    std::filesystem::create_directory(game);
    std::filesystem::create_symlink("../shared/list.top", game / kTopTenFileName);
    const ForeverHolder holder(shared);
    ASSERT_TRUE(holder.held());
    HeadlessBackend headless(game);
    GameState state;
    support::finishGame(headless, state, "Matti", 17600);
    ASSERT_EQ(headless.problems().lines().size(), 1u);
    EXPECT_NE(headless.problems().lines()[0].find("not locked"), std::string::npos)
        << headless.problems().lines()[0];
    EXPECT_TRUE(std::filesystem::is_symlink(game / kTopTenFileName));
    EXPECT_EQ(root.readFile("shared/list.top").substr(0, 16), " 17600 \r\nMatti\r\n");
}

}  // namespace
}  // namespace sormilot
