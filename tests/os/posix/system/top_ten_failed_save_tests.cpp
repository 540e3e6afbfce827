// Updates of the top ten that cannot save: the place takes no file, or the disk is full.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "results/top_ten_store.h"
#include "support/temp_directory.h"
#include "support/top_ten_games.h"

namespace sormilot {
namespace {

using support::backFromDetails;
using support::finishGame;

// Each pass that cannot save says so in exactly one line.
void expectOneProblem(HeadlessBackend& headless) {
    EXPECT_EQ(headless.problems().lines().size(), 1u)
        << ::testing::PrintToString(headless.problems().lines());
    headless.problems().clear();
}

// /proc takes no new file, not even from root, so this works wherever the tests run.
TEST(FailedSave, AnUnwritableDirectoryLeavesTheGameGoingWithTheEntryOnce) {
    HeadlessBackend unwritable("/proc");
    GameState state;
    state.PlayerName = "Matti";
    state.FinalPoints = 17600;
    Platform platform = unwritable.platform();
    EXPECT_EQ(UpdateTopTen(platform, state), TopTenOutcome::NotKept);
    expectOneProblem(unwritable);
    EXPECT_EQ(state.NewEntryRank, 1);

    backFromDetails(unwritable, state);
    expectOneProblem(unwritable);

    finishGame(unwritable, state, "Liisa", 20000);
    expectOneProblem(unwritable);
    EXPECT_EQ(state.NewEntryRank, 1);
    EXPECT_EQ(state.TopTen[0].name, "Liisa");
    EXPECT_EQ(state.TopTen[1].name, "Matti");
    EXPECT_EQ(state.TopTen[2].name, "");
    EXPECT_EQ(unwritable.screen().framebuffer().version(), 0u);
    EXPECT_FALSE(std::filesystem::exists("/proc/sormilot.top"));
}

// Files may grow to `limit_bytes` only, as on a disk that is nearly full.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit_bytes) {
        getrlimit(RLIMIT_FSIZE, &old_limit_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_limit_;
        limit.rlim_cur = limit_bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_limit_);
        std::signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit old_limit_{};
    void (*old_handler_)(int) = nullptr;
};

TEST(FailedSave, AFullDiskKeepsTheWholeOldFileAndNoTemporary) {
    TempDirectory dir;
    HeadlessBackend headless(dir.path());
    // Long names make the list larger than the limit below, and the stderr line smaller.
    std::string full_list;
    for (int place = 1; place <= 10; ++place) {
        full_list += " " + std::to_string(11000 - 1000 * place) + " \r\nSixteen letters" +
                     std::to_string(place % 10) + "\r\n";
    }
    dir.writeFile(kTopTenFileName, full_list);
    GameState state;

    {
        FileSizeLimit nearly_full(200);
        finishGame(headless, state, "Liisa", 20000);
    }
    expectOneProblem(headless);
    EXPECT_EQ(dir.readFile(kTopTenFileName), full_list);
    EXPECT_EQ(dir.names(), std::vector<std::string>{kTopTenFileName});
    EXPECT_EQ(state.NewEntryRank, 1);
    EXPECT_EQ(state.TopTen[0].name, "Liisa");
    EXPECT_EQ(state.TopTen[1].name, "Sixteen letters1");
    EXPECT_EQ(state.TopTen[9].name, "Sixteen letters9");
}
}  // namespace
}  // namespace sormilot
