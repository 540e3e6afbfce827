/*
 * Plays English games on the headless backend and reads the finished pictures back as text, to
 * compare them with the English text table. A test first queues its steps on the player, each
 * naming a screen, the keys to give there and perhaps a check of the picture; the checks run only
 * once RunGame is under way. The last two tests stand apart from the fixture: one runs the typing
 * test alone, the other compares the top ten files of games in both languages.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "flow/game_flow.h"
#include "game/texts.h"
#include "results/top_ten_store.h"
#include "support/game_player.h"
#include "support/ringed_key_player.h"
#include "support/screen_reading.h"
#include "support/temp_directory.h"
#include "support/text_grid.h"
#include "typing/timed_run.h"

namespace sormilot {
namespace {

using support::GamePlayer;
using support::readsAt;
using support::Shown;

// Expected words and places mostly come from this table, so the tests show that a screen follows
// the table, not that its wording is right.
const Texts& kEnglish = kEnglishTexts;
// As long as a name can be.
constexpr std::string_view kLongestName = "Wolfgang Amadeus";

// The rows of a screen that shows only these texts, each at its place; row 0 unused.
using Page = std::array<std::string, 31>;

// Rows and columns count from 1. A short line is first padded with spaces up to the column before
// the text: at column 5 an empty line becomes four spaces and the text starts at index 4. Text
// already in those cells is overwritten, so the later of two overlapping texts wins. The column
// must be at least 1, or the padding length wraps round to a huge size.
void place(Page& page, int row, int col, std::string_view text) {
    std::string& line = page.at(static_cast<std::size_t>(row));
    if (line.size() < static_cast<std::size_t>(col - 1)) {
        line.resize(static_cast<std::size_t>(col - 1), ' ');
    }
    line.replace(static_cast<std::size_t>(col - 1), text.size(), text);
}

void place(Page& page, const PlacedText& text) {
    place(page, text.row, text.col, text.text);
}

template <std::size_t N>
void place(Page& page, const std::array<PlacedText, N>& texts) {
    for (const PlacedText& text : texts) {
        place(page, text);
    }
}

// Rows the page leaves empty are compared too, so a stray text anywhere on rows 1 to 30 fails the
// check.
void expectPage(const TextGrid& grid, const Page& page) {
    for (int row = 1; row <= 30; ++row) {
        std::string expected = page.at(static_cast<std::size_t>(row));
        // Drops trailing spaces. For a blank row the search gives npos, and npos + 1 is 0, so the
        // whole string is erased.
        expected.erase(expected.find_last_not_of(' ') + 1);
        EXPECT_EQ(grid.line(row), expected) << "row " << row;
    }
}

// Every pixel of a box's four sides still in its colour: no text ran over it.
void expectBox(const Framebuffer& fb, int left, int top, int right, int bottom, int colour) {
    int broken = 0;
    // Both ends are included, so a corner is looked at by both loops and counts twice when broken;
    // only a count of zero matters.
    for (int x = left; x <= right; ++x) {
        broken += (fb.at(x, top) != colour) + (fb.at(x, bottom) != colour);
    }
    for (int y = top; y <= bottom; ++y) {
        broken += (fb.at(left, y) != colour) + (fb.at(right, y) != colour);
    }
    EXPECT_EQ(broken, 0) << "box " << left << "," << top << " - " << right << "," << bottom;
}

// The sixteen letters of the name fill columns 5 to 20 of row 4, so whatever follows the name
// starts in column 21.
Page namePage(std::string_view after_name) {
    Page page;
    place(page, kEnglish.name_prompt);
    place(page, 4, 5, std::string(kLongestName) + std::string(after_name));
    return page;
}

class EnglishGame : public testing::Test {
  protected:
    EnglishGame() { state_.ScreenLanguage = Language::English; }

    // Call it after the steps are queued. Steps left over mean that their checks never ran, which
    // would otherwise pass unnoticed.
    void run() {
        Platform platform = headless_.platform();
        RunGame(platform, state_);
        EXPECT_EQ(player_.stepsLeft(), 0u) << "the game ended before its last screen";
    }

    // The order of these members matters: the backend is built from the directory's path and the
    // player from the backend, and members are constructed in the order they are declared.
    TempDirectory dir_;
    HeadlessBackend headless_{dir_.path(), 36000.0, 1.0 / 256};
    GameState state_;
    // Looks at the test screen once, part way.
    support::Answer lookAtTest(const support::SeenTarget& seen) {
        if (seen.correct_so_far == 10) {
            const TextGrid grid(headless_.screen().framebuffer());
            // The whole row is compared: 64 spaces put the caption in column 65, with nothing else
            // on the row.
            EXPECT_EQ(grid.line(2),
                      std::string(64, ' ') + std::string(kEnglish.elapsed_caption.text));
            EXPECT_EQ(grid.line(24),
                      std::string(9, ' ') + std::string(kEnglish.progress_caption.text));
            EXPECT_EQ(grid.line(15), "") << "the pause line is wiped whole";
            // The test asserts this flag at its end, since a typing test that never got to ten
            // correct keys would skip the checks above.
            test_seen_ = true;
        }
        return {};
    }

    GamePlayer player_{headless_, [this](const auto& seen) { return lookAtTest(seen); }};
    bool test_seen_ = false;
};

// Each screen read back against the English table, with the longest name.
TEST_F(EnglishGame, EveryScreenShowsTheEnglishTextsInTheirRooms) {
    std::vector<KeyText> name_keys;
    for (const char byte : kLongestName) {
        name_keys.push_back(KeyText(1, byte));
    }
    player_.then(Shown::Intro, {"x"}, [](const Framebuffer& fb) {
        Page page;
        place(page, kEnglish.intro);
        place(page, kEnglish.credit);
        expectPage(TextGrid(fb), page);
    });
    player_.then(Shown::NameEntry, name_keys);
    // A step of its own, so that the picture is checked with the full name typed but Enter not yet
    // given, while the "_" still follows the name.
    player_.then(Shown::NameEntry, {keys::plain(keys::kEnter)},
                 [](const Framebuffer& fb) { expectPage(TextGrid(fb), namePage("_")); });
    player_.then(Shown::Instructions, {" "}, [](const Framebuffer& fb) {
        Page page = namePage("");
        place(page, kEnglish.instructions_before_keys);
        place(page, kEnglish.instructions_after_keys);
        const std::string_view labels = "ASDFJKL\x99";
        for (std::size_t k = 0; k < 8; ++k) {
            const PlacedText& finger = kEnglish.fingers[k];
            // The space and the letter take the two columns before the finger's text: for a text
            // at column 10, the space is at 8 and the letter at 9.
            place(page, finger.row, finger.col - 2, std::string(" ") + labels[k]);
            place(page, finger);
        }
        expectPage(TextGrid(fb), page);
    });
    player_.then(Shown::Menu, {keys::plain(keys::kEnter)}, [](const Framebuffer& fb) {
        const TextGrid grid(fb);
        EXPECT_EQ(grid.line(1), std::string(kEnglish.heading_before_name.text) +
                                    std::string(kLongestName) +
                                    std::string(kEnglish.heading_after_name.text));
        for (const PlacedText& label : kEnglish.result_labels) {
            // The expected colour is read from column 4 of the same row, so no fixed colour is
            // demanded here.
            EXPECT_TRUE(readsAt(grid, label.row, label.col, label.text, grid.colour(label.row, 4)));
            // With a label at column 4 and a room of 20, the room ends at column 23 and the cell
            // looked at is column 25.
            EXPECT_NE(grid.code(label.row, label.col + label.width + 1), ' ')
                << "the number stands after the label's room, row " << label.row;
        }
        // Spelt out here instead of taken from the table, so a changed wording in the table shows
        // up.
        EXPECT_TRUE(readsAt(grid, 8, 4, "Mean reaction time", 10));
        EXPECT_NE(grid.line(8).find(" seconds"), std::string::npos) << grid.line(8);
        EXPECT_TRUE(readsAt(grid, 11, 30, kEnglish.top_ten_caption.text, 14));
        EXPECT_TRUE(readsAt(grid, 12, 15, "1. " + std::string(kLongestName), grid.colour(12, 15)));
        EXPECT_TRUE(readsAt(grid, 23, 5, kEnglish.menu_caption.text, 10));
        for (const PlacedText& line : kEnglish.menu_lines) {
            EXPECT_TRUE(readsAt(grid, line.row, line.col, line.text, grid.colour(line.row, 2)));
        }
        // Boxes are given in pixels, unlike the rows and columns of the texts.
        expectBox(fb, 10, 25, 330, 130, 10);
        expectBox(fb, 80, 155, 420, 345, 10);
    });
    player_.then(Shown::Details, {" "}, [](const Framebuffer& fb) {
        const TextGrid grid(fb);
        const PlacedText* labels[] = {
            &kEnglish.details_total,           &kEnglish.details_total_mean,
            &kEnglish.details_left_hand,       &kEnglish.details_left_hand_mean,
            &kEnglish.details_right_hand,      &kEnglish.details_right_hand_mean,
            &kEnglish.details_press_key,       &kEnglish.details_finger_mean,
            &kEnglish.details_left_fingers[0], &kEnglish.details_right_fingers[3],
        };
        for (const PlacedText* label : labels) {
            EXPECT_TRUE(readsAt(grid, label->row, label->col, label->text, 10));
        }
        for (std::size_t k = 0; k < 4; ++k) {
            const PlacedText& left = kEnglish.details_left_fingers[k];
            const PlacedText& right = kEnglish.details_right_fingers[k];
            EXPECT_TRUE(readsAt(grid, left.row, left.col, left.text, 10));
            EXPECT_TRUE(readsAt(grid, right.row, right.col, right.text, 10));
            // The caption for the mean stands at column 1 of the row below the finger names.
            EXPECT_TRUE(readsAt(grid, left.row + 1, 1, kEnglish.details_finger_mean.text, 10));
        }
        // The length of a row is its last used column, so no text may reach past column 70.
        for (int row = 1; row <= 30; ++row) {
            EXPECT_LE(grid.line(row).size(), 70u) << "row " << row;
        }
    });
    // Back from the details, "3" and Enter at the menu end the game, which lets RunGame return.
    player_.then(Shown::Menu, {"3", keys::plain(keys::kEnter)});
    run();
    EXPECT_TRUE(test_seen_);
}

TEST(EnglishTest, EndsWithTheEnglishMessageInItsPlace) {
    HeadlessBackend headless(".", 36000.0, 1.0 / 256);
    support::RingedKeyPlayer typist(headless.screen(), headless.clock());
    // The typist has to be attached before RunTest starts, as it supplies the key presses the test
    // waits for.
    headless.keyboard().setPlayer(typist.player());
    GameState state;
    state.ScreenLanguage = Language::English;
    Platform platform = headless.platform();
    EXPECT_EQ(RunTest(platform, state), TestOutcome::Completed);
    const TextGrid grid(headless.screen().framebuffer());
    EXPECT_EQ(grid.line(20), "    " + std::string(kEnglish.test_over.text));
}

// The list holds scores and names only: a game in English writes the bytes a Finnish one does.
TEST(EnglishGameList, IsTheFileAFinnishGameWrites) {
    std::string files[2];
    for (const Language language : kLanguages) {
        // A new directory for each language, so the second game does not add to the first one's
        // list.
        TempDirectory dir;
        HeadlessBackend headless(dir.path(), 36000.0, 1.0 / 256);
        GamePlayer player(headless);
        player.startGame("Matti");
        player.then(Shown::Menu, {"3", keys::plain(keys::kEnter)});
        GameState state;
        state.ScreenLanguage = language;
        Platform platform = headless.platform();
        RunGame(platform, state);
        // The language's value is the index, so the array needs a slot for every entry of
        // kLanguages.
        files[static_cast<int>(language)] = dir.readFile(kTopTenFileName);
    }
    // Finding the name on a line of its own comes first, because two empty files would also be
    // equal.
    EXPECT_NE(files[0].find("\r\nMatti\r\n"), std::string::npos) << files[0];
    EXPECT_EQ(files[1], files[0]);
}

}  // namespace
}  // namespace sormilot
