/*
 * Plays whole games through RunGame on a headless backend and checks the screens, the saved list
 * and the GameState left at the end. A test first queues the screens it expects, with the keys to
 * press there and often a check of the picture, and then run() plays the queue. The checks in the
 * callbacks therefore run during run(), not where they are written, and they can read or change
 * the list's file while the game is under way.
 */
#include "flow/game_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "backends/headless/headless_backend.h"
#include "results/top_ten_store.h"
#include "support/game_player.h"
#include "support/screen_reading.h"
#include "support/temp_directory.h"
#include "support/text_grid.h"
#include "support/top_ten_games.h"
#include "text/cp437.h"
#include "text/number_text.h"

namespace sormilot {
namespace {

using support::readsAt;

using support::Answer;
using support::emptyPairs;
using support::GamePlayer;
using support::SeenTarget;
using support::Shown;

// A power of two is exact in binary floating point, so adding such steps to the fixture's start
// time of 36000.0 brings in no rounding error.
constexpr double kClockStep_s = 1.0 / 256;

const KeyText kDown = keys::extended(keys::kScanDown);
const KeyText kUp = keys::extended(keys::kScanUp);
const KeyText kEnter = keys::plain(keys::kEnter);
const KeyText kEsc = keys::plain(keys::kEsc);

// The number shown after a result label, with its sign blank and trailing blank.
std::string shownNumber(const TextGrid& grid, int row) {
    // The search for the closing blank starts at index 1 to skip the sign's blank: " 2        "
    // has its next blank at index 2, so three characters, " 2 ", are returned. With no blank
    // found, npos + 1 wraps to 0 and the result is empty.
    std::string text = grid.text(row, 24, 10);
    return text.substr(0, text.find(' ', 1) + 1);
}

// Gives the first of the menu's lines, on rows 24 to 26, whose second column has colour 14, or 0
// when none has it.
int highlightedMenuLine(const TextGrid& grid) {
    for (int line = 1; line <= 3; ++line) {
        if (grid.colour(23 + line, 2) == 14) {
            return line;
        }
    }
    return 0;
}

// The screen's result block and list, the part that must not change after the details screen.
std::string resultsAndList(const TextGrid& grid) {
    std::string text;
    for (int row = 1; row <= 21; ++row) {
        text += grid.text(row, 3, 50) + "\n";
    }
    return text;
}

// Every target answered in a quarter second, with the first two targets missed once.
Answer twoErrors(const SeenTarget& seen) {
    Answer answer;
    // The count is 0 at the first target and 1 at the second, so both get one wrong key before the
    // right one and the results show 2 errors.
    if (seen.correct_so_far < 2) {
        answer.keys_before = {"x"};
    }
    return answer;
}

// Esc on the first target of the second test; everything else answered normally.
support::RingedKeyPlayer::Strategy escInSecondTest() {
    // A target seen with nothing correct yet marks the start of a test. The counter lives in the
    // lambda itself, hence mutable, and stays right as long as a test's first target is asked
    // about once.
    return [tests = 0](const SeenTarget& seen) mutable {
        tests += seen.correct_so_far == 0 ? 1 : 0;
        Answer answer;
        if (tests == 2) {
            answer.keys_before = {keys::plain(keys::kEsc)};
            // Without this the target's own letter would be struck after Esc and reach whatever
            // screen comes next.
            answer.strike_letter = false;
        }
        return answer;
    };
}

// Shared set-up for one game. The members must keep their order: the backend is built on the
// directory's path and the player on the backend, and they are destroyed in reverse.
class GameFlow : public testing::Test {
  protected:
    void run() {
        Platform platform = headless_.platform();
        RunGame(platform, state_);
        // Steps left over mean that a screen was not reached and its queued checks did not run,
        // which would otherwise pass unnoticed.
        EXPECT_EQ(player_->stepsLeft(), 0u) << "the game ended before its last screen";
        EXPECT_TRUE(headless_.keyboard().empty()) << "the game ended before its last key";
    }
    // Must come before startGame() and then(), because steps queued on the player it replaces are
    // lost with that player.
    void usePlayer(support::RingedKeyPlayer::Strategy strategy) {
        player_ = std::make_unique<GamePlayer>(headless_, std::move(strategy));
    }
    GamePlayer& player() { return *player_; }
    std::string file() const { return dir_.readFile(kTopTenFileName); }

    TempDirectory dir_;
    HeadlessBackend headless_{dir_.path(), 36000.0, kClockStep_s};
    GameState state_;
    std::unique_ptr<GamePlayer> player_ = std::make_unique<GamePlayer>(headless_);
};

TEST_F(GameFlow, DetailsAndBackShowTheSameResultsWithoutReloadingOrInserting) {
    usePlayer(twoErrors);
    std::string first_showing;
    std::string saved_after_game;
    const std::string other_copy = " 99999 \r\nMuokattu\r\n" + emptyPairs(9);
    std::set<int> flash_colours;
    player().startGame("Matti");
    player().then(Shown::Menu, {kEnter}, [&](const Framebuffer& fb) {
        const TextGrid grid(fb);
        first_showing = resultsAndList(grid);
        EXPECT_EQ(highlightedMenuLine(grid), 1);
        EXPECT_EQ(shownNumber(grid, 5), " 2 ");
        // Two errors cost 2000 points in all: speed points of 19600 would leave 17600 as the final
        // points on row 6. The check that the speed points exceed 2000 makes sure the final points
        // are above zero, so that the game earns a place in the list.
        const float speed_points = std::stof(shownNumber(grid, 4));
        EXPECT_GT(speed_points, 2000);
        EXPECT_EQ(shownNumber(grid, 6), NumberText(speed_points - 2000));
        // The new entry flickers, so its colour at this moment is read from the picture instead of
        // being fixed in the test.
        EXPECT_TRUE(readsAt(grid, 12, 15, "1. Matti", grid.colour(12, 15)));
        saved_after_game = file();
        // The file keeps the points with the same leading and trailing blank as the screen, then
        // the name. Nine empty pairs fill the list up to ten.
        EXPECT_EQ(saved_after_game, shownNumber(grid, 6) + "\r\nMatti\r\n" + emptyPairs(9));
        for (int row = 27; row <= kTextRows; ++row) {
            EXPECT_EQ(grid.line(row), "") << "nothing to tell below the menu, row " << row;
        }
    });
    player().then(Shown::Details, {kUp}, [&](const Framebuffer& fb) {
        const TextGrid grid(fb);
        EXPECT_EQ(grid.line(1), "Näppäilyjä yhteensä: 100"_cp437);
        // Another copy's save meanwhile is not loaded when the results come back.
        dir_.writeFile(kTopTenFileName, other_copy);
    });
    player().then(
        Shown::Menu, {"3", kEnter},
        [&](const Framebuffer& fb) {
            const TextGrid grid(fb);
            EXPECT_EQ(highlightedMenuLine(grid), 1);
            const int colour = grid.colour(12, 15);
            EXPECT_EQ(colour, static_cast<int>(state_.FlashColour));
            // One call adds the one colour seen then, so ending with more than five colours takes
            // at least six calls of this check.
            flash_colours.insert(colour);
            std::string again = resultsAndList(grid);
            // Both copies are cut where the first entry begins, so the comparison covers the
            // result block and what precedes the entry. If the entry were lost from just one of
            // them, that text would stay whole and differ.
            EXPECT_EQ(again.substr(0, again.find("1. Matti")),
                      first_showing.substr(0, first_showing.find("1. Matti")));
        },
        40);

    run();

    EXPECT_EQ(player().seen(),
              (std::vector<Shown>{Shown::Intro, Shown::NameEntry, Shown::Instructions,
                                  Shown::TestRun, Shown::Menu, Shown::Details, Shown::Menu}));
    EXPECT_GT(flash_colours.size(), 5u) << "the new entry flickers again after the details";
    EXPECT_EQ(state_.NewEntryRank, 1);
    EXPECT_EQ(state_.BackFromDetails, 0);
    EXPECT_EQ(file(), other_copy) << "the other copy's newer save stands";
}

// With the file removed, coming back from the details writes it anew. In the test above the file
// holds another copy's list at that point, and it is left as it is.
TEST_F(GameFlow, TheReturnFromDetailsSavesTheListAgain) {
    std::string saved_after_game;
    player().startGame("Matti");
    player().then(Shown::Menu, {kEnter}, [&](const Framebuffer&) { saved_after_game = file(); });
    player().then(Shown::Details, {kEsc},
                  [&](const Framebuffer&) { std::filesystem::remove(dir_.file(kTopTenFileName)); });
    player().then(Shown::Menu, {kUp, kEnter},
                  [&](const Framebuffer&) { EXPECT_EQ(file(), saved_after_game); });

    run();

    EXPECT_EQ(player().seen().back(), Shown::Menu);
    EXPECT_EQ(file(), saved_after_game);
}

TEST_F(GameFlow, ANewGameKeepsTheNameAndTheMenuLineAndStartsFromZero) {
    usePlayer(escInSecondTest());
    std::string saved_after_first;
    player().startGame("Matti");
    player().then(Shown::Menu, {kDown, kEnter}, [&](const Framebuffer& fb) {
        saved_after_first = file();
        EXPECT_EQ(saved_after_first,
                  shownNumber(TextGrid(fb), 6) + "\r\nMatti\r\n" + emptyPairs(9));
    });
    player().then(Shown::NameEntry, {kEnter}, [&](const Framebuffer& fb) {
        const TextGrid grid(fb);
        // The prompt keeps the colour the flickering entry was drawn in last.
        EXPECT_EQ(grid.colour(1, 1), static_cast<int>(state_.FlashColour));
        EXPECT_TRUE(readsAt(grid, 4, 5, "Matti", 14));
        EXPECT_TRUE(readsAt(grid, 4, 10, "_", 12));
    });
    player().then(Shown::Instructions, {" "});
    player().then(
        Shown::Menu, {kEsc, kEsc},
        [&](const Framebuffer& fb) {
            const TextGrid grid(fb);
            EXPECT_EQ(highlightedMenuLine(grid), 2);
            EXPECT_EQ(shownNumber(grid, 6), " 0 ");
            EXPECT_EQ(shownNumber(grid, 7), " 0 ");
            EXPECT_EQ(grid.text(8, 4, 30), std::string(30, ' '));
            EXPECT_TRUE(readsAt(grid, 12, 15, "1. Matti", 14))
                << "an earlier game's entry flickers";
        },
        20);

    run();

    // The first game has 100 targets and the second ends at its first, which makes 101. An ASSERT,
    // since the next line indexes up to 100.
    ASSERT_EQ(player().typist().targets().size(), 101u);
    // The last target of one game and the first of the next must differ too, which needs
    // PreviousTarget to outlive the reset between games.
    EXPECT_NE(player().typist().targets()[100].key, player().typist().targets()[99].key);
    EXPECT_EQ(state_.PlayerName, "Matti");
    EXPECT_EQ(state_.CorrectCount, 0);
    EXPECT_EQ(state_.FinalPoints, 0);
    EXPECT_EQ(state_.SpeedPoints, 0);
    EXPECT_EQ(state_.NewEntryRank, 0);
    // TopTen counts from 0, so index 1 is the second place. It is still empty: a game that ends
    // with 0 points adds no entry.
    EXPECT_EQ(state_.TopTen[1].name, "");
    EXPECT_EQ(file(), saved_after_first);
}

TEST_F(GameFlow, AnEmptyNamePlaysThroughAndSavesTheListUnchanged) {
    const std::string before = " 30000 \r\nA\r\n" + emptyPairs(9);
    dir_.writeFile(kTopTenFileName, before);
    player().startGame("");
    player().then(Shown::Menu, {kDown, kDown, kEsc}, [&](const Framebuffer& fb) {
        const TextGrid grid(fb);
        EXPECT_EQ(grid.line(1), "                  Tuloksesi:");
        // The fixed colour 14 shows that no entry flickers: the game scored points, but without a
        // name it got no place.
        EXPECT_TRUE(readsAt(grid, 12, 15, "1. A", 14));
    });

    run();

    EXPECT_GT(state_.FinalPoints, 0);
    EXPECT_EQ(state_.NewEntryRank, 0);
    EXPECT_EQ(file(), before);
}

// A list that is there but cannot be read is never saved over; the player is told so on the
// menu's screen, also when it comes back from the details, and the line for the log stays.
TEST_F(GameFlow, AListThatCannotBeReadIsToldBelowTheMenu) {
    // A directory under the list's name exists but cannot be read as a file, which brings about
    // the failure without touching permissions.
    std::filesystem::create_directory(dir_.file(kTopTenFileName));
    const std::string_view notice =
        "Tiedostoa sormilot.top ei voitu lukea, joten listaa ei tallennettu."_cp437;
    player().startGame("Matti");
    player().then(Shown::Menu, {kEnter}, [&](const Framebuffer& fb) {
        const TextGrid grid(fb);
        EXPECT_TRUE(readsAt(grid, 28, 2, notice, 11));
        // The new entry still takes its place in the list on the screen, although nothing is
        // saved.
        EXPECT_TRUE(readsAt(grid, 12, 15, "1. Matti", grid.colour(12, 15)));
        EXPECT_TRUE(readsAt(grid, 24, 2, "1. Haluan nähdä reaktioaikani tarkemmin."_cp437, 14));
    });
    player().then(Shown::Details, {kEsc});
    player().then(Shown::Menu, {"3", kEnter}, [&](const Framebuffer& fb) {
        EXPECT_TRUE(readsAt(TextGrid(fb), 28, 2, notice, 11));
    });

    run();

    ASSERT_EQ(headless_.problems().lines().size(), 2u);
    EXPECT_TRUE(headless_.problems().lines()[0].starts_with("the top-ten list was not saved"))
        << headless_.problems().lines()[0];
}

TEST_F(GameFlow, EscOnTheMenuMovesToTheLastLineBeforeItEnds) {
    // Esc from line 1 only highlights line 3; the "1" after it proves the program still runs.
    player().startGame("Liisa");
    player().then(Shown::Menu, {kEsc, "1", kEsc, kEsc});

    run();

    EXPECT_EQ(state_.MenuItem, 3);
}

}  // namespace
}  // namespace sormilot
