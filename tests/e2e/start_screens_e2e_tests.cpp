/*
 * Plays through the screens before the typing test in a real window: the intro, the name entry and
 * the finger instructions. The tables hold the expected Finnish rows, expectLines compares a whole
 * screenshot with them, and nameLineShows builds the condition that waitUntil checks during name
 * entry. Each step waits for the screen it expects before sending more keys, so a failure points
 * at the step that went wrong. The last test takes its expected lines from the game's own English
 * texts instead.
 */
#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "game/texts.h"
#include "game_window.h"
#include "support/screen_reading.h"
#include "text/cp437.h"
#include "x_session_test.h"

namespace sormilot::e2e {
namespace {

using namespace std::chrono_literals;

// One expected row, counted from 1, with its text from column 1 on, leading spaces included. The
// text is only a view, so what it points to must outlive the table.
struct ScreenLine {
    int row;
    std::string_view text;
};

// Stands on row 1 during the name entry and is still there above the instructions.
constexpr std::string_view kPrompt =
    "Ihan ensimmäiseksi sinun pitäisi antaa nimesi: (max 16 kirjainta)"_cp437;

// Rows 11 to 27 are absent here; the intro test checks separately that they are blank.
const ScreenLine kIntroLines[] = {
    {1, "   Tervetuloa näpyttelytestiin!"_cp437},
    {2, " Näpyttelytestissä sinun tulee painaa kutakin kirjainta"_cp437},
    {3, " niin nopeasti kuin mahdollista."},
    {4, " Vääristä näpyttelyistä tulee virhepisteitä."_cp437},
    {5, " Lopuksi näet pisteesi."_cp437},
    {6, " Mitä nopeampi olet, sitä enemmän saat nopeuspisteitä."_cp437},
    {7, " Jokaisesta virheestä vähennetään tuhat pistettä, joten"_cp437},
    {8, " virheitä ei kannata tehdä."_cp437},
    {9, " Testi kestää nopeutesi mukaan 30 sekuntia - 3 minuuttia."_cp437},
    {10, " Paina jotain nappulaa, kun olet lukenut nämä ja olet valmis aloittamaan."_cp437},
    {28, "                                                                by: ronko"},
};

// Starts at row 6 because the prompt and the name stay above it. An entry with empty text is a
// check too: that row must be blank.
const ScreenLine kInstructionLines[] = {
    {6, "Hyvä."_cp437},
    {7, " Nyt sinun tulee asettaa sormesi oikeille nappuloille. Nappuloiden"},
    {8, " paikat tulevat tässä (muita kirjaimia ei tarvita testissä)"_cp437},
    {9, ""},
    {10, " A = vasemman käden pikkusormi"_cp437},
    {11, " S = vasemman käden nimetön"_cp437},
    {12, " D = vasemman käden keskisormi"_cp437},
    {13, " F = vasemman käden etusormi"_cp437},
    {14, " J = oikean käden etusormi"_cp437},
    {15, " K = oikean käden keskisormi"_cp437},
    {16, " L = oikean käden nimetön"_cp437},
    {17, " Ö = oikean käden pikkusormi"_cp437},
    {18, ""},
    {19, " Peukaloita voit lepuuttaa testin ajan."},
    {20, " Koska muita nappuloita ei tarvita, sinun ei siis kertaakaan"},
    {21, " testin aikana tarvitse katsoa sormiisi."},
    {22, " Testin ideana onkin se, ettet katsoisi kertaakaan sormiasi"},
    {23, " vaan harjoittaisit reaktionopeuttasi."},
    {24, " Kun olet löytänyt kunkin sormen paikan,"_cp437},
    {25, " paina jotain nappulaa. Ole valmiina, sillä testi alkaa"_cp437},
    {26, " heti sen jälkeen."_cp437},
    {27, ""},
    {28, "                  Onnea testiin!!!"},
};

// Each row reads exactly its text, all of it in one colour.
void expectLines(const Screenshot& screen, std::span<const ScreenLine> lines, int colour) {
    for (const auto& [row, text] : lines) {
        // The comparison of the whole line catches stray text before or after the expected words,
        // which the colour check below is not asked about. Both sides go through utf8 so that a
        // failure prints readable Finnish letters.
        EXPECT_EQ(utf8(screen.grid().line(row)), utf8(text)) << "row " << row;
        EXPECT_TRUE(support::readsAt(screen.grid(), row, 1, text, colour));
    }
}

// The name on row 4 in yellow with the light-red cursor right behind it and nothing after.
std::function<bool(const Screenshot&)> nameLineShows(std::string_view name) {
    // The name is copied into the closure, as the view passed in may be gone by the time the
    // condition is called.
    return [name = std::string(name)](const Screenshot& screen) {
        // Code page 437 has one byte per character, so the size is also the width: Öljymäki has 8
        // and puts the cursor in column 13, an empty name in column 5.
        const int cursor_col = 5 + static_cast<int>(name.size());
        return screen.grid().line(4) == "    " + name + "_" && screen.reads(4, 5, name, 14) &&
               screen.reads(4, cursor_col, "_", 12);
    };
}

using StartScreens = XSessionTest;

TEST_F(StartScreens, IntroFillsTheFullScreenWindowWithTheGreetingInLightGreen) {
    GameWindow game(session());
    ASSERT_TRUE(game.waitForIntro());
    const auto screen = game.screenshot();
    ASSERT_NE(screen, nullptr);
    expectLines(*screen, kIntroLines, 10);
    for (int row = 11; row <= 27; ++row) {
        EXPECT_EQ(screen->grid().line(row), "") << "row " << row;
    }
    // The size is compared with the session's screen, so the test holds for whatever screen the
    // session was given.
    EXPECT_EQ(session().windowSize(game.window()), session().screenSize());
}

TEST_F(StartScreens, NameEntryFollowsItsKeyRulesOnTheFinnishLayout) {
    GameWindow game(session());
    ASSERT_TRUE(game.waitForIntro());
    // An extended key ends the intro and is not carried into the name.
    game.key("Down");
    // The prompt has to be up before any letter is sent, or the letter could be taken as the key
    // that ends the intro.
    ASSERT_TRUE(game.waitForText(1, 1, kPrompt, 10));
    ASSERT_TRUE(game.waitUntil("an empty name", nameLineShows("")));

    game.type("Öljym");
    // The comma must leave no trace: the name expected next ends in "ki".
    game.key("adiaeresis k i comma");
    ASSERT_TRUE(game.waitUntil("the name with ä and Ö", nameLineShows("Öljymäki"_cp437)));

    // The two BackSpaces take away "ki"; Escape, Tab, Left and F1 must neither change the name nor
    // leave the screen.
    game.key("BackSpace BackSpace Escape Tab Left F1");
    ASSERT_TRUE(game.waitUntil("two letters deleted", nameLineShows("Öljymä"_cp437)));

    // Six characters stand already and "kiTalo1234" adds ten, which makes the limit of 16. The
    // rest must be dropped, the 5 and the letters included, though they would be accepted in a
    // shorter name.
    game.type("kiTalo1234.:;5xyz");
    ASSERT_TRUE(game.waitUntil("16 characters", nameLineShows("ÖljymäkiTalo1234"_cp437)));
    // Deleting the 4 leaves 15 characters, so one more fits and Ö takes the last place.
    game.key("BackSpace shift+odiaeresis");
    ASSERT_TRUE(game.waitUntil("room made again", nameLineShows("ÖljymäkiTalo123Ö"_cp437)));

    game.key("Return");
    ASSERT_TRUE(game.waitForText(6, 1, "Hyvä."_cp437, 10));
    const auto screen = game.screenshot();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(support::readsAt(screen->grid(), 1, 1, kPrompt, 10));
    // The whole row is compared, so the cursor must be gone once the name is accepted.
    EXPECT_EQ(utf8(screen->grid().line(4)), utf8("    ÖljymäkiTalo123Ö"_cp437));
    EXPECT_TRUE(support::readsAt(screen->grid(), 4, 5, "ÖljymäkiTalo123Ö"_cp437, 14));
    expectLines(*screen, kInstructionLines, 10);

    // Any key leaves the instructions: for the test run, or the program ends with status 0.
    game.key("space");
    // The exit status is looked at only if the wait fails, so either way of leaving the screen
    // passes.
    EXPECT_TRUE(game.waitUntil("the instruction screen to be left", [&](const Screenshot& now) {
        return !now.reads(6, 1, "Hyvä."_cp437, 10);
    }) || game.exitsWith(0));
}

TEST_F(StartScreens, TheLanguageOptionShowsTheScreensInEnglish) {
    GameWindow::Options options;
    options.arguments = {"--language", "en"};
    GameWindow game(session(), options);
    const Texts& english = kEnglishTexts;
    // Only the listed lines are looked for, at their own columns; unlike the Finnish intro test,
    // this one does not check that the other rows are blank.
    for (const PlacedText& line : english.intro) {
        ASSERT_TRUE(game.waitForText(line.row, line.col, line.text, 10));
    }
    game.key("space");
    ASSERT_TRUE(game.waitForText(1, 1, english.name_prompt.text, 10));
    game.type("Anna");
    game.key("Return");
    for (const PlacedText& line : english.instructions_after_keys) {
        ASSERT_TRUE(game.waitForText(line.row, line.col, line.text, 10));
    }
    // The table's text lacks the key label, so it is put in front here: 0x99 is Ö in code page
    // 437. The label follows the keyboard layout and not the chosen language.
    const PlacedText& little_finger = english.fingers.back();
    EXPECT_TRUE(
        game.waitForText(little_finger.row, 1, " \x99" + std::string(little_finger.text), 10))
        << "the Finnish layout's label, in an English line";
}

}  // namespace
}  // namespace sormilot::e2e
