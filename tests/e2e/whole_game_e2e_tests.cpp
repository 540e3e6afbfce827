/*
 * Plays whole games in the program's real window, from the name prompt to the end menu, and checks
 * that the top-ten file holds what the screens showed. Keys go in through the window and
 * screenshots come back. The helpers wait for a screen before they answer it, so they have to be
 * called in the order the game shows its screens: startGame, the ringed keys, waitForMenu. The
 * points read from the results become the expected file contents, which ties screen and file
 * together.
 */
#include <chrono>
#include <optional>
#include <set>
#include <string>

#include "game_window.h"
#include "keyboard_probe.h"
#include "screen/palette.h"
#include "support/ringed_key.h"
#include "support/screen_reading.h"
#include "support/top_ten_games.h"
#include "text/cp437.h"
#include "x_session_test.h"

namespace sormilot::e2e {
namespace {

using namespace colours;
using support::correctKeysOnBar;

using namespace std::chrono_literals;

constexpr char kTopTenFile[] = "sormilot.top";

using support::emptyPairs;

// Intro, name (in code page 437) and instructions; `erase` letters of the previous name go first.
void startGame(GameWindow& game, std::string_view name, int erase) {
    // The prompt keeps whatever colour the screen before it left.
    ASSERT_TRUE(game.waitUntil("the name prompt", [](const Screenshot& screen) {
        return screen.grid().text(1, 1, 11) == "Ihan ensimm";
    }));
    // The second game passes 5, the length of "Matti"; a first game passes 0.
    for (int i = 0; i < erase; ++i) {
        game.key("BackSpace");
    }
    game.type(utf8(name));
    // Code page 437 has one byte per character, so name.size() is also the width in cells: after
    // "Matti" the cursor is awaited at column 5 + 5 = 10. A letter lost or left over would put it
    // elsewhere.
    ASSERT_TRUE(game.waitUntil("the name typed", [name](const Screenshot& screen) {
        return screen.reads(4, 5, name, kYellow) &&
               screen.reads(4, 5 + static_cast<int>(name.size()), "_", kLightRed);
    }));
    game.key("Return");
    ASSERT_TRUE(game.waitForText(28, 19, "Onnea testiin!!!", kLightGreen));
    game.key("space");
}

// Strikes the ringed keys until `correct_keys` are in, one wrong letter among them.
void strikeRingedKeys(GameWindow& game, int correct_keys) {
    for (int correct = 0; correct < correct_keys; ++correct) {
        std::optional<int> key;
        // The count on the bar has to match too: a screenshot taken before the last key was
        // handled still rings the old target, and that key would be struck twice.
        ASSERT_TRUE(
            game.waitUntil("target " + std::to_string(correct + 1), [&](const Screenshot& screen) {
                key = ringedHomeKey(screen.pixels());
                return key && correctKeysOnBar(screen.pixels()) == correct;
            }));
        // Key 1 is answered with s and the others with a, so the letter differs from the ringed
        // one. The right key follows without a new wait, as the ring stays where it is after a
        // mistake. A run of ten keys or fewer gets no wrong letter.
        if (correct == 10) {
            game.key(*key == 1 ? "s" : "a");
        }
        game.key(keyNameOfHomeKey(*key));
    }
}

// A whole 100-key test, then Enter at its end message.
void playCompleteTest(GameWindow& game) {
    strikeRingedKeys(game, 100);
    ASSERT_TRUE(
        game.waitForText(20, 5, "Testi päättyi! Paina enteriä jatkaaksesi..."_cp437, kLightGreen));
    game.key("Return");
}

struct Results {
    std::string final_points;  // as shown, with its sign blank and trailing blank
    std::string screen_text;
};

// Waits for the results, the list and the menu with `line` highlighted.
Results waitForMenu(GameWindow& game, int line) {
    Results results;
    // The fields are filled after the three checks have passed on one screenshot, so a wait that
    // times out returns them empty.
    EXPECT_TRUE(
        game.waitUntil("the menu with line " + std::to_string(line), [&](const Screenshot& screen) {
            if (!screen.reads(23, 5, "Valitse:", kLightGreen) ||
                !screen.reads(23 + line, 2, std::to_string(line), kYellow) ||
                !screen.reads(11, 30, " Top Ten:", kYellow)) {
                return false;
            }
            const std::string shown = screen.grid().text(6, 24, 10);
            // The search starts at index 1 to step over the sign's cell: in " 0        " it finds
            // the blank at index 2 and keeps three characters, " 0 ".
            results.final_points = shown.substr(0, shown.find(' ', 1) + 1);
            results.screen_text.clear();
            for (int row = 3; row <= 8; ++row) {
                results.screen_text += screen.grid().text(row, 4, 38);
            }
            return true;
        }));
    return results;
}

// The new entry's row changes colour while the menu waits, and the wait still rests between
// frames instead of taking a whole core.
void expectFlickerAtLowCost(GameWindow& game, int row) {
    std::set<int> colours;
    const double start_s = cpuSeconds(game.process().pid());
    const auto started = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - started < 2s) {
        if (const auto screen = game.screenshot()) {
            // The colour is taken from one cell and then required of the whole entry, so the row
            // has to change as one.
            const int colour = screen->grid().colour(row, 15);
            EXPECT_TRUE(support::readsAt(screen->grid(), row, 15, "1. Matti", colour));
            colours.insert(colour);
        }
    }
    const double used_s = cpuSeconds(game.process().pid()) - start_s;
    const double elapsed_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GT(colours.size(), 3u);
    EXPECT_LT(used_s / elapsed_s, 0.10) << used_s << " s of processor time in " << elapsed_s;
}

using WholeGame = XSessionTest;

TEST_F(WholeGame, TwoGamesWithTheDetailsAndANewGameKeepTheTopTenFile) {
    GameWindow game(session());
    ASSERT_TRUE(game.waitForIntro());
    game.key("x");
    startGame(game, "Matti", 0);
    ASSERT_NO_FATAL_FAILURE(playCompleteTest(game));

    const Results first = waitForMenu(game, 1);
    // The points line is the text from the screen, and the empty pairs fill the list up to ten
    // entries.
    const std::string first_file = first.final_points + "\r\nMatti\r\n" + emptyPairs(9);
    EXPECT_EQ(game.fileContents(kTopTenFile), first_file);
    EXPECT_GT(std::stof(first.final_points), 0.0f);
    expectFlickerAtLowCost(game, 12);

    game.key("Return");
    ASSERT_TRUE(game.waitForText(1, 1, "Näppäilyjä yhteensä: 100"_cp437, kLightGreen));
    game.key("Escape");
    const Results again = waitForMenu(game, 1);
    // Coming back from the details has to show the same results and must not enter them a second
    // time.
    EXPECT_EQ(again.screen_text, first.screen_text);
    EXPECT_EQ(game.fileContents(kTopTenFile), first_file);

    game.key("Down Return");
    ASSERT_TRUE(game.waitForText(4, 5, "Matti", kYellow));
    // Letters beyond ASCII, typed on the Finnish layout, go into the file as code page 437.
    const std::string second_name("Väinö Öhman"_cp437);
    startGame(game, second_name, 5);
    ASSERT_NO_FATAL_FAILURE(playCompleteTest(game));

    const Results second = waitForMenu(game, 2);
    const std::string second_entry = second.final_points + "\r\n" + second_name + "\r\n";
    const std::string first_entry = first.final_points + "\r\nMatti\r\n";
    // Which game scores higher depends on the run, so the expected order follows the points shown;
    // on equal points the earlier entry is expected first.
    const bool second_first = std::stof(second.final_points) > std::stof(first.final_points);
    EXPECT_EQ(
        game.fileContents(kTopTenFile),
        (second_first ? second_entry + first_entry : first_entry + second_entry) + emptyPairs(8));
    const std::string second_file = game.fileContents(kTopTenFile);

    game.key("3 Return");
    EXPECT_TRUE(game.exitsWith(0));
    EXPECT_EQ(game.fileContents(kTopTenFile), second_file);
}

TEST_F(WholeGame, AnAbortedGameEntersNothingAndEscOnTheLastLineEnds) {
    GameWindow game(session());
    ASSERT_TRUE(game.waitForIntro());
    game.key("x");
    startGame(game, "Pekka", 0);
    strikeRingedKeys(game, 3);
    // The helper returns as soon as the third key is sent; the fourth target shows that it was
    // counted before Esc arrives.
    ASSERT_TRUE(game.waitUntil("target 4", [](const Screenshot& screen) {
        return ringedHomeKey(screen.pixels()) && correctKeysOnBar(screen.pixels()) == 3;
    }));
    game.key("Escape");

    const Results results = waitForMenu(game, 1);
    EXPECT_EQ(results.final_points, " 0 ");
    EXPECT_EQ(game.fileContents(kTopTenFile), emptyPairs(10));

    game.key("Escape");
    EXPECT_FALSE(game.waitForExit(300ms).has_value()) << "Esc on line 1 ended the program";
    waitForMenu(game, 3);
    game.key("Escape");
    EXPECT_TRUE(game.exitsWith(0));
    EXPECT_EQ(game.fileContents(kTopTenFile), emptyPairs(10));
}

}  // namespace
}  // namespace sormilot::e2e
