// Another program that takes the locks of the list and never lets go.

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "os/posix/posix_directory_locks.h"
#include "os/posix/posix_file_system.h"
#include "os/posix/system/refused_locks.h"
#include "platform/quit.h"
#include "results/top_ten_store.h"
#include "support/temp_directory.h"
#include "support/top_ten_games.h"

namespace sormilot {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A process that holds the locks of the list `file` until the test ends it, or for the time
// given: the folder's, and with Holds::Both the file's too.
class ForeverHolder {
  public:
    enum class Holds { Folder, Both };

    explicit ForeverHolder(const std::filesystem::path& file, Holds holds = Holds::Both,
                           std::optional<std::chrono::milliseconds> let_go_after = {}) {
        int ready[2];
        if (::pipe(ready) != 0) {
            throw std::runtime_error("no pipe");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            auto folder = PosixDirectoryLocks().tryLock(file.parent_path());
            PosixFileSystem files;
            auto held = holds == Holds::Both ? files.tryLockFile(file) : nullptr;
            (void)!::write(ready[1], folder && (held || holds == Holds::Folder) ? "y" : "n", 1);
            if (let_go_after) {
                std::this_thread::sleep_for(*let_go_after);
                // Read before the locks go: the waiting copy may save before this process runs
                // again. The steady clock is the system's monotonic one, the same in every
                // process.
                const auto let_go = SteadyClock::now().time_since_epoch().count();
                held.reset();
                folder.reset();
                (void)!::write(ready[1], &let_go, sizeof let_go);
            }
            for (;;) {
                ::pause();
            }
        }
        char answer = 0;
        held_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[1]);
        ready_ = ready[0];
    }
    ~ForeverHolder() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(ready_);
    }
    bool held() const { return held_; }
    // When the holder let go, once it has.
    SteadyClock::time_point letGo() const {
        SteadyClock::rep let_go = 0;
        if (::read(ready_, &let_go, sizeof let_go) != sizeof let_go) {
            return {};
        }
        return SteadyClock::time_point(SteadyClock::duration(let_go));
    }

  private:
    pid_t pid_ = -1;
    int ready_ = -1;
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
    ForeverHolder holder_{dir_.writeFile(kTopTenFileName, "")};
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
    // It sleeps until the holder lets go or the time is up, rather than trying again and again.
    EXPECT_LE(headless_.waiter().waits(), 5);
    ASSERT_EQ(headless_.problems().lines().size(), 1u);
    EXPECT_NE(headless_.problems().lines()[0].find("not locked"), std::string::npos)
        << headless_.problems().lines()[0];
    EXPECT_EQ(state.NewEntryRank, 1);
    EXPECT_EQ(dir_.readFile(kTopTenFileName).substr(0, 16), " 17600 \r\nMatti\r\n");
}

TEST_F(TopTenLock, CloseWhileWaitingEndsAtOnceAndTouchesNoFile) {
    dir_.writeFile(kTopTenFileName, " 500 \r\nAa\r\n");
    const std::vector<std::string> names = dir_.names();
    headless_.waiter().onWait([this] {
        if (headless_.waiter().waits() == 2) {
            throw QuitRequested{};
        }
    });
    GameState state;
    headless_.waiter().wake();  // a window event, say, that ends the first wait
    EXPECT_THROW(finishGame(state), QuitRequested);
    EXPECT_EQ(headless_.waiter().waits(), 2);
    EXPECT_EQ(dir_.readFile(kTopTenFileName), " 500 \r\nAa\r\n");
    EXPECT_EQ(dir_.names(), names);
}

// The update wakes when the holder lets go of the locks, not on a round of tries, and saves under
// them at once.
TEST(TopTenLockLetGo, IsFollowedByTheSaveAtOnce) {
    for (const auto holds : {ForeverHolder::Holds::Folder, ForeverHolder::Holds::Both}) {
        SCOPED_TRACE(holds == ForeverHolder::Holds::Both ? "both held" : "the folder's held");
        TempDirectory dir;
        const ForeverHolder holder(dir.writeFile(kTopTenFileName, ""), holds,
                                   std::chrono::milliseconds{500});
        ASSERT_TRUE(holder.held());
        HeadlessBackend headless(dir.path());
        Platform platform = headless.platform();
        GameState state;
        state.PlayerName = "Matti";
        state.FinalPoints = 17600;
        EXPECT_EQ(UpdateTopTen(platform, state), TopTenOutcome::Kept);
        const auto saved = SteadyClock::now();
        const auto after_let_go = saved - holder.letGo();
        EXPECT_GT(after_let_go, SteadyClock::duration::zero());
        // Coarse, for a loaded machine: it is well under a millisecond when idle.
        EXPECT_LT(after_let_go, std::chrono::milliseconds{100});
        EXPECT_LE(headless.waiter().waits(), 4);
        EXPECT_TRUE(headless.problems().lines().empty());
        EXPECT_EQ(dir.readFile(kTopTenFileName).substr(0, 16), " 17600 \r\nMatti\r\n");
        EXPECT_EQ(dir.names(), std::vector<std::string>{kTopTenFileName});
    }
}

// Copies that reach one shared list through links in folders of their own take turns too: the
// locks are those of the folder where the list lives, and of the list itself. Either keeps
// another copy out, so with the folder's held the update waits, then saves under the file's.
TEST(TopTenLockOfALinkedList, IsTheLockOfTheFolderWhereTheListLivesAndOfTheList) {
    for (const auto holds : {ForeverHolder::Holds::Folder, ForeverHolder::Holds::Both}) {
        const bool both = holds == ForeverHolder::Holds::Both;
        SCOPED_TRACE(both ? "both held" : "the folder's held");
        TempDirectory root;
        const auto shared = root.path() / "shared";
        const auto game = root.path() / "game";
        std::filesystem::create_directory(shared);
        std::filesystem::create_directory(game);
        root.writeFile("shared/list.top", "");
        std::filesystem::create_symlink("../shared/list.top", game / kTopTenFileName);
        const ForeverHolder holder(shared / "list.top", holds);
        ASSERT_TRUE(holder.held());
        HeadlessBackend headless(game);
        Platform platform = headless.platform();
        GameState state;
        state.PlayerName = "Matti";
        state.FinalPoints = 17600;
        const double start_s = headless.clock().time();
        EXPECT_EQ(UpdateTopTen(platform, state),
                  both ? TopTenOutcome::KeptUnlocked : TopTenOutcome::Kept);
        EXPECT_GE(headless.clock().time() - start_s, kLockWait_s);
        ASSERT_EQ(headless.problems().lines().size(), both ? 1u : 0u);
        if (both) {
            EXPECT_NE(headless.problems().lines()[0].find("not locked"), std::string::npos)
                << headless.problems().lines()[0];
        }
        EXPECT_TRUE(std::filesystem::is_symlink(game / kTopTenFileName));
        EXPECT_EQ(root.readFile("shared/list.top").substr(0, 16), " 17600 \r\nMatti\r\n");
    }
}

// Where the file server gives no lock (ENOLCK) and the folder none either, the update saves as
// a single copy would, and says that it was not locked.
TEST(TopTenWithoutAnyLock, SavesAndSaysSo) {
    TempDirectory dir;
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (!support::refuseLocks(support::Refuse::Every)) {
            ::_exit(100);
        }
        HeadlessBackend headless(dir.path());
        Platform platform = headless.platform();
        GameState state;
        state.PlayerName = "Matti";
        state.FinalPoints = 17600;
        const TopTenOutcome outcome = UpdateTopTen(platform, state);
        const auto& lines = headless.problems().lines();
        const bool said = lines.size() == 1 && lines[0].find("not locked") != std::string::npos;
        ::_exit(said ? static_cast<int>(outcome) : 99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 100) {
        GTEST_SKIP() << "the kernel takes no filter that refuses locks";
    }
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(TopTenOutcome::KeptUnlocked));
    EXPECT_EQ(dir.readFile(kTopTenFileName).substr(0, 16), " 17600 \r\nMatti\r\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{kTopTenFileName});
}

}  // namespace
}  // namespace sormilot
