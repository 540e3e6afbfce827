#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "platform/directory_locks.h"
#include "results/top_ten_store.h"
#include "support/temp_directory.h"
#include "support/top_ten_games.h"

namespace sormilot {
namespace {

using support::backFromDetails;
using support::emptyPairs;

class TopTenUpdate : public ::testing::Test {
  protected:
    void finishGame(GameState& state, const std::string& name, float points) {
        support::finishGame(headless_, state, name, points);
    }
    std::string file() const { return dir_.readFile(kTopTenFileName); }

    TempDirectory dir_;
    HeadlessBackend headless_{dir_.path()};
};

// One game's update: the file as it stood (none when empty), the list the game held from the
// game before, the result, and what the update leaves.
struct UpdateCase {
    const char* what;
    std::optional<std::string> file_before;
    std::vector<TopTenEntry> in_memory;
    std::string name;
    float points;
    float rank;  // 3 stands for "kept": the rank the state had before
    std::string file_after;
};

void PrintTo(const UpdateCase& c, std::ostream* out) {
    *out << c.what;
}

class TopTenUpdateCases : public TopTenUpdate, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(TopTenUpdateCases, LoadsInsertsAndRewritesTheFile) {
    const UpdateCase& c = GetParam();
    if (c.file_before) {
        dir_.writeFile(kTopTenFileName, *c.file_before);
    }
    GameState state;
    std::copy(c.in_memory.begin(), c.in_memory.end(), state.TopTen.begin());
    state.NewEntryRank = 3;
    finishGame(state, c.name, c.points);
    EXPECT_EQ(state.NewEntryRank, c.rank);
    EXPECT_EQ(file(), c.file_after);
    EXPECT_EQ(dir_.names(), std::vector<std::string>{kTopTenFileName});
}

// A hand-made file: blanks around a name, the last line without its line end.
const std::string kHandMadeFile = " 500 \r\n  Aa  \r\n 400 \r\nBb";
const std::string kHandMadeFileRewritten = " 500 \r\nAa\r\n 400 \r\nBb\r\n" + emptyPairs(8);

INSTANTIATE_TEST_SUITE_P(
    Games, TopTenUpdateCases,
    ::testing::Values(
        UpdateCase{"FirstRunCreatesTheFileWithTheResultOnTop",
                   std::nullopt,
                   {},
                   "Matti",
                   17600,
                   1,
                   " 17600 \r\nMatti\r\n" + emptyPairs(9)},
        UpdateCase{
            "EveryGameTakesOverTheFileFirst",
            " 30000 \r\nA\r\n 25000 \r\nB\r\n 20000 \r\nC\r\n 15000 \r\nD\r\n 10000 \r\nE\r\n" +
                emptyPairs(5),
            {{17600, "Matti"}},
            "Liisa",
            20000,
            4,
            " 30000 \r\nA\r\n 25000 \r\nB\r\n 20000 \r\nC\r\n 20000 \r\nLiisa\r\n 15000 \r\nD\r\n"
            " 10000 \r\nE\r\n" +
                emptyPairs(4)},
        UpdateCase{"AnEmptyNameIsNotInsertedButTheFileIsRewritten",
                   kHandMadeFile,
                   {},
                   "",
                   99999,
                   3,
                   kHandMadeFileRewritten},
        UpdateCase{"AResultTooLowIsNotInsertedButTheFileIsRewritten",
                   kHandMadeFile,
                   {},
                   "Matti",
                   0,
                   3,
                   kHandMadeFileRewritten}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(TopTenUpdate, BackFromDetailsOnlyWritesTheSameListAgain) {
    GameState state;
    finishGame(state, "Matti", 17600);
    const std::string after_game = file();
    std::filesystem::remove(dir_.file(kTopTenFileName));

    backFromDetails(headless_, state);
    EXPECT_EQ(file(), after_game);
    EXPECT_EQ(state.NewEntryRank, 1);
    EXPECT_EQ(state.TopTen[0].name, "Matti");
    EXPECT_EQ(state.TopTen[1].name, "");
}

TEST_F(TopTenUpdate, BackFromDetailsLeavesTheNewerResultOfAnotherCopy) {
    HeadlessBackend other_copy(dir_.path());
    GameState first;
    GameState second;
    finishGame(first, "Matti", 17600);
    support::finishGame(other_copy, second, "Liisa", 20000);
    const std::string with_both = " 20000 \r\nLiisa\r\n 17600 \r\nMatti\r\n" + emptyPairs(8);
    ASSERT_EQ(file(), with_both);

    backFromDetails(headless_, first);
    EXPECT_EQ(file(), with_both);
    EXPECT_EQ(first.NewEntryRank, 1);
    EXPECT_EQ(first.TopTen[1].name, "");

    finishGame(first, "Matti", 15000);
    EXPECT_EQ(first.NewEntryRank, 3);
    EXPECT_EQ(file(),
              " 20000 \r\nLiisa\r\n 17600 \r\nMatti\r\n 15000 \r\nMatti\r\n" + emptyPairs(7));
}

// Old, so that no save in progress anywhere can own it: on a system that gives the file no lock
// of its own (the page's), a fresh one waits until then.
TEST_F(TopTenUpdate, ATemporaryLeftByAKilledSaveIsSweptAway) {
    const auto leftover =
        dir_.writeFile(std::string(kTopTenFileName) + ".tmp-4242-0", " 99999 \r\nHalf");
    std::filesystem::last_write_time(
        leftover, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    dir_.writeFile("notes.txt", "keep");
    GameState state;
    finishGame(state, "Matti", 17600);
    EXPECT_EQ(file(), " 17600 \r\nMatti\r\n" + emptyPairs(9));
    EXPECT_EQ(dir_.names(), (std::vector<std::string>{"notes.txt", kTopTenFileName}));
}

// The folder's lock of another copy that lets go at a moment the test picks, watched only by
// hints: a watch that never sends word, as when the holder dies, and that is armed on the
// update's first failed try.
class HintedLocks final : public DirectoryLocks {
  public:
    class SilentWatch final : public LockWatch {
      public:
        bool freed() const override { return false; }
        std::optional<std::chrono::milliseconds> recheckAfter() const override {
            return std::chrono::milliseconds{20};
        }
    };

    enum class LetGo { AsTheWatchIsArmed, AfterTries };

    HintedLocks(LetGo let_go, int tries) : let_go_(let_go), tries_left_(tries) {}

    std::unique_ptr<HeldLock> tryLock(const std::filesystem::path& /*directory*/) override {
        ++tries_;
        if (held_ && let_go_ == LetGo::AfterTries && --tries_left_ == 0) {
            held_ = false;
        }
        return held_ ? nullptr : std::make_unique<HeldLock>();
    }
    std::unique_ptr<LockWatch> watch(const std::filesystem::path& /*directory*/,
                                     const LockFreed& /*freed*/) override {
        if (let_go_ == LetGo::AsTheWatchIsArmed) {
            held_ = false;
        }
        return std::make_unique<SilentWatch>();
    }
    int tries() const { return tries_; }

  private:
    LetGo let_go_;
    int tries_left_;
    bool held_ = true;
    int tries_ = 0;
};

// A watch that sees only hints misses a let-go before it was armed and one that sends no word:
// the update tries once more after arming it, and never sleeps on it past its bound.
TEST(TopTenLockWait, AWatchOfHintsIsCheckedOnceArmedAndAtItsBound) {
    for (const auto let_go :
         {HintedLocks::LetGo::AsTheWatchIsArmed, HintedLocks::LetGo::AfterTries}) {
        const bool armed = let_go == HintedLocks::LetGo::AsTheWatchIsArmed;
        SCOPED_TRACE(armed ? "let go as the watch is armed" : "let go unseen");
        TempDirectory dir;
        HeadlessBackend headless(dir.path());
        HintedLocks locks(let_go, 4);
        Platform platform = headless.platform();
        Platform hinted{platform.screen, platform.keyboard,  platform.layout, platform.clock,
                        platform.random, platform.directory, platform.files,  locks,
                        platform.waiter, platform.problems};
        GameState state;
        state.PlayerName = "Matti";
        state.FinalPoints = 17600;
        const double start_s = headless.clock().time();
        EXPECT_EQ(UpdateTopTen(hinted, state), TopTenOutcome::Kept);
        EXPECT_EQ(locks.tries(), armed ? 2 : 4);
        EXPECT_EQ(headless.waiter().waits(), armed ? 0 : 2);
        EXPECT_LT(headless.clock().time() - start_s, 0.1);
        EXPECT_TRUE(headless.problems().lines().empty());
    }
}

}  // namespace
}  // namespace sormilot
