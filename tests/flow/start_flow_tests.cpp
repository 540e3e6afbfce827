/*
 * Checks what comes before the typing test: the intro, the name entry, the instructions and the
 * reset for a new game. Many of the tests let the scripted keys run out while a screen waits,
 * which throws ScriptEnded and leaves that screen in the framebuffer to be read. Some go through
 * RunGame from the start; others call one step directly on a GameState they have filled
 * themselves, so that the step can be tried with a given name, colour or key layout.
 */
#include <gtest/gtest.h>

#include "backends/headless/headless_backend.h"
#include "flow/game_flow.h"
#include "flow/instruction_screen.h"
#include "flow/name_entry.h"
#include "flow/new_game_reset.h"
#include "support/keyboard_layouts.h"
#include "support/screen_reading.h"
#include "support/text_grid.h"
#include "text/cp437.h"

namespace sormilot {
namespace {

using support::readsAt;

constexpr std::string_view kPrompt =
    "Ihan ensimmäiseksi sinun pitäisi antaa nimesi: (max 16 kirjainta)"_cp437;

// Runs the flow until it waits for a key that the script does not have.
TextGrid runUntilScriptEnds(HeadlessBackend& headless, GameState& state) {
    Platform platform = headless.platform();
    EXPECT_THROW(RunGame(platform, state), ScriptEnded);
    return TextGrid(headless.screen().framebuffer());
}

TEST(StartFlow, IntroShowsTheGreetingAndTheCreditInLightGreen) {
    HeadlessBackend headless;
    GameState state;
    const TextGrid grid = runUntilScriptEnds(headless, state);
    EXPECT_TRUE(readsAt(grid, 1, 1, "   Tervetuloa näpyttelytestiin!"_cp437, 10));
    EXPECT_TRUE(readsAt(grid, 4, 1, " Vääristä näpyttelyistä tulee virhepisteitä."_cp437, 10));
    EXPECT_TRUE(
        readsAt(grid, 9, 1, " Testi kestää nopeutesi mukaan 30 sekuntia - 3 minuuttia."_cp437, 10));
    EXPECT_EQ(grid.line(10),
              " Paina jotain nappulaa, kun olet lukenut nämä ja olet valmis aloittamaan."_cp437);
    EXPECT_EQ(grid.line(11), "");
    EXPECT_TRUE(readsAt(grid, 28, 65, "by: ronko", 10));
    EXPECT_EQ(grid.line(27), "");
    EXPECT_EQ(state.MenuItem, 1);
}

TEST(StartFlow, RandomNumbersAreSeededFromTheClockAtStartUp) {
    // 45678.25 fits a float exactly, so the narrowing to 45678.25f below loses nothing and both
    // generators get the same seed.
    HeadlessBackend headless(".", 45678.25);
    GameState state;
    runUntilScriptEnds(headless, state);
    SeededRandom expected;
    expected.seed(45678.25f);
    // Comparing the very next number also shows that the start-up and the intro have drawn none; a
    // single draw would put the two generators out of step.
    EXPECT_EQ(headless.random().next(), expected.next());
}

TEST(StartFlow, TheKeyThatEndsTheIntroDoesNotReachTheNameEntry) {
    // A leaked "x" would show up in the name, and a leaked Enter would end the entry with an empty
    // name and send "Ab" on to the next screen.
    for (const KeyText& intro_key : {KeyText("x"), keys::extended(keys::kScanUp),
                                     keys::extended(keys::kScanF1), KeyText("\r")}) {
        HeadlessBackend headless;
        GameState state;
        headless.keyboard().type(intro_key);
        headless.keyboard().typeText("Ab");
        const TextGrid grid = runUntilScriptEnds(headless, state);
        EXPECT_EQ(state.PlayerName, "Ab");
        EXPECT_TRUE(readsAt(grid, 1, 1, kPrompt, 10));
        EXPECT_TRUE(readsAt(grid, 4, 5, "Ab", 14));
        EXPECT_TRUE(readsAt(grid, 4, 7, "_", 12));
        EXPECT_EQ(grid.line(2), "");
    }
}

TEST(StartFlow, InstructionScreenStandsBelowThePromptAndTheName) {
    HeadlessBackend headless;
    GameState state;
    headless.keyboard().type("x");
    // The "\r" ends the name entry, and with no key after it the flow stops on the instructions.
    headless.keyboard().typeText("Matti äÖ\r"_cp437);
    const TextGrid grid = runUntilScriptEnds(headless, state);
    EXPECT_TRUE(readsAt(grid, 1, 1, kPrompt, 10));
    // The whole row is compared, so a cursor left behind the name would fail here.
    EXPECT_EQ(grid.line(4), "    Matti äÖ"_cp437);
    EXPECT_EQ(grid.colour(4, 5), 14);
    EXPECT_TRUE(readsAt(grid, 6, 1, "Hyvä."_cp437, 10));
    EXPECT_TRUE(readsAt(grid, 7, 1,
                        " Nyt sinun tulee asettaa sormesi oikeille nappuloille. Nappuloiden", 10));
    EXPECT_EQ(grid.line(9), "");
    EXPECT_TRUE(readsAt(grid, 10, 1, " A = vasemman käden pikkusormi"_cp437, 10));
    EXPECT_TRUE(readsAt(grid, 16, 1, " L = oikean käden nimetön"_cp437, 10));
    EXPECT_TRUE(readsAt(grid, 17, 1, " Ö = oikean käden pikkusormi"_cp437, 10));
    EXPECT_EQ(grid.line(18), "");
    EXPECT_TRUE(readsAt(grid, 24, 1, " Kun olet löytänyt kunkin sormen paikan,"_cp437, 10));
    EXPECT_TRUE(readsAt(grid, 26, 1, " heti sen jälkeen."_cp437, 10));
    EXPECT_EQ(grid.line(27), "");
    EXPECT_EQ(grid.line(28), "                  Onnea testiin!!!");
    EXPECT_EQ(grid.colour(28, 19), 10);
}

TEST(StartFlow, InstructionScreenWipesTheCursorBehindAFullLengthOrEmptyName) {
    // The two extremes of the cursor's place: names start at column 5, so the cursor stands at
    // column 5 after an empty name and at column 21 after one of 16 letters.
    for (const std::string name : {"", "abcdefghijklmnop"}) {
        HeadlessBackend headless;
        Platform platform = headless.platform();
        GameState state;
        // The entry starts from the name already in the state, so a single Enter accepts it
        // unchanged.
        state.PlayerName = name;
        headless.keyboard().type("\r");
        EnterPlayerName(platform, state);
        // No keys are left, so the screen is drawn in full and then throws as it waits.
        EXPECT_THROW(ShowInstructionScreen(platform, state), ScriptEnded);
        const TextGrid grid(headless.screen().framebuffer());
        EXPECT_EQ(grid.line(4), name.empty() ? "" : "    " + name);
    }
}

// The eight lines that name each finger's key, with the key's label from the layout.
std::vector<std::string> keyLines(const support::TestLayout& layout) {
    const std::string_view fingers[] = {
        "vasemman käden pikkusormi"_cp437, "vasemman käden nimetön"_cp437,
        "vasemman käden keskisormi"_cp437, "vasemman käden etusormi"_cp437,
        "oikean käden etusormi"_cp437,     "oikean käden keskisormi"_cp437,
        "oikean käden nimetön"_cp437,      "oikean käden pikkusormi"_cp437,
    };
    const std::string_view home = layout.home_labels;
    // Indexes 4 and 5 are the two middle keys of the home row, which are no finger's resting
    // place. On a Finnish layout they are G and H, so the left hand gets A S D F and the right
    // hand, from index 6, J K L Ö.
    const std::string labels{home[0], home[1], home[2], home[3],
                             home[6], home[7], home[8], home[9]};
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < 8; ++k) {
        lines.push_back(" " + std::string(1, labels[k]) + " = " + std::string(fingers[k]));
    }
    return lines;
}

// Rows 10 to 17 hold one line for each of the eight fingers, in the same order as keyLines()
// builds them.
std::vector<std::string> shownKeyLines(const TextGrid& grid) {
    std::vector<std::string> lines;
    for (int row = 10; row <= 17; ++row) {
        lines.push_back(grid.line(row));
    }
    return lines;
}

TEST(StartFlow, InstructionsNameEachFingersKeyByTheLayoutsLabel) {
    for (const support::TestLayout& layout : support::kTestLayouts) {
        SCOPED_TRACE(layout.name());
        HeadlessBackend headless;
        headless.layout().set(support::charactersOf(layout));
        Platform platform = headless.platform();
        // A default state is enough: the screen writes nothing to it, and its language is Finnish,
        // like the finger names above.
        const GameState state;
        EXPECT_THROW(ShowInstructionScreen(platform, state), ScriptEnded);
        EXPECT_EQ(shownKeyLines(TextGrid(headless.screen().framebuffer())), keyLines(layout));
    }
}

TEST(StartFlow, InstructionsFollowALayoutChangedWhileTheyWait) {
    HeadlessBackend headless;
    const support::TestLayout& french = support::kTestLayouts.at(4);
    int polls_with_nothing = 0;
    // The player is asked when the script has no key to give. The third time changes the layout,
    // and the sixth types the key that ends the screen. The polls between them give the screen
    // time to notice the change and redraw its lines before it is closed.
    headless.keyboard().setPlayer([&](ScriptedKeyboard& keyboard) {
        if (++polls_with_nothing == 3) {
            headless.layout().set(support::charactersOf(french));
        } else if (polls_with_nothing == 6) {
            keyboard.type(" ");
        }
        return true;
    });
    Platform platform = headless.platform();
    const GameState state;
    ShowInstructionScreen(platform, state);
    const TextGrid grid(headless.screen().framebuffer());
    // The default layout was drawn first, so the French labels can only have come from a redraw
    // during the wait.
    EXPECT_EQ(shownKeyLines(grid), keyLines(french));
    EXPECT_EQ(grid.line(18), "") << "the rest of the screen stays";
    EXPECT_TRUE(readsAt(grid, 19, 1, " Peukaloita voit lepuuttaa testin ajan."_cp437, 10));
}

// One run of the name entry: the keys typed, without the closing Enter, and the name they must
// give.
struct NameCase {
    const char* what;
    std::vector<KeyText> keys;
    std::string expected;
};

// Names the case in test names and failure messages, instead of a dump of its bytes.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.what;
}

class NameEntryKeys : public testing::TestWithParam<NameCase> {};

TEST_P(NameEntryKeys, EditTheNameByItsRules) {
    HeadlessBackend headless;
    Platform platform = headless.platform();
    GameState state;
    for (const KeyText& key : GetParam().keys) {
        headless.keyboard().type(key);
    }
    // The closing Enter that the cases leave out of their keys.
    headless.keyboard().type("\r");
    EnterPlayerName(platform, state);
    EXPECT_EQ(state.PlayerName, GetParam().expected);
    // A key still waiting would mean that something before the closing Enter had ended the entry.
    EXPECT_TRUE(headless.keyboard().empty());
}

const KeyText kUp = keys::extended(keys::kScanUp);
const KeyText kF1 = keys::extended(keys::kScanF1);

// The edges of the rules: 16 letters at most; comma, full stop, colon and semicolon refused; code
// 165 (a5) taken but 166 (a6) and those tried above it not. A quote needs a non-blank before it.
// In the first quote case the quote is refused, the blank taken, the second quote refused because
// just a blank precedes it, then "a" and the last quote are taken, which leaves a blank, "a" and a
// quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameEntryKeys,
    testing::Values(
        NameCase{"EnterAlone", {}, ""},
        NameCase{"LettersKeepTheirCase", {"m", "A", "t", "T", "i"}, "mAtTi"},
        NameCase{
            "SeventeenthLetterIgnored",
            {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q"},
            "abcdefghijklmnop"},
        NameCase{"BackspaceMakesRoomAgain",
                 {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p",
                  "\b", "Q", "R"},
                 "abcdefghijklmnoQ"},
        NameCase{"FourPunctuationMarksNeverTaken", {",", "a", ".", ":", ";", "b"}, "ab"},
        NameCase{"OtherPunctuationTaken", {"!", "-", "'", "?", "~", "\x7f"}, "!-'?~\x7f"},
        NameCase{"QuoteNeverFirstNonBlank", {"\"", " ", "\"", "a", "\""}, " a\""},
        NameCase{"QuoteRefusedAgainOnceTheNameIsBlank", {"x", "\"", "\b", "\b", "\"", "y"}, "y"},
        NameCase{"BackspaceOnEmptyDoesNothing", {"\b", "\b", "x", "\b", "\b", "y"}, "y"},
        NameCase{"BlanksAnywhere", {" ", "a", " ", " "}, " a  "},
        NameCase{"ControlAndExtendedKeysIgnored",
                 {"\x1b", "\t", kUp, kF1, keys::extended(keys::kScanDelete), "\x01", "z"},
                 "z"},
        NameCase{"FinnishLettersTaken",
                 {"\x84", "\x99", "\x94", "\x8e", "\x86", "\x8f"},
                 std::string("äÖöÄåÅ"_cp437)},
        NameCase{"CodesFrom166Ignored", {"\xa5", "\xa6", "\xb0", "\xff", "\xe1"}, "\xa5"}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.what; });

TEST(NameEntry, RedrawCoversADeletedCharacterAndTheOldCursor) {
    HeadlessBackend headless;
    Platform platform = headless.platform();
    GameState state;
    // After "abc" the cursor stands at column 8. Two backspaces bring it to column 6, so columns 7
    // and 8 must be blanked, or the old cursor would still show.
    headless.keyboard().typeText("abc\b\b");
    EXPECT_THROW(EnterPlayerName(platform, state), ScriptEnded);
    const TextGrid grid(headless.screen().framebuffer());
    EXPECT_EQ(grid.line(4), "    a_");
    EXPECT_TRUE(readsAt(grid, 4, 5, "a", 14));
    EXPECT_TRUE(readsAt(grid, 4, 6, "_", 12));
}

TEST(NameEntry, PromptTakesTheColourLeftByTheStepBefore) {
    HeadlessBackend headless;
    Platform platform = headless.platform();
    GameState state;
    state.PlayerName = "Matti";
    // An unusual colour and a text further down stand in for an earlier screen. The prompt must
    // take over the 7, while the name keeps its own 14 and the old text on row 12 is cleared.
    headless.screen().setColour(7);
    headless.screen().moveTo(12, 12);
    headless.screen().print("old screen", LineEnd::Yes);
    EXPECT_THROW(EnterPlayerName(platform, state), ScriptEnded);
    const TextGrid grid(headless.screen().framebuffer());
    EXPECT_TRUE(readsAt(grid, 1, 1, kPrompt, 7));
    EXPECT_TRUE(readsAt(grid, 4, 5, "Matti", 14));
    EXPECT_EQ(grid.line(12), "");
}

// Fields of both kinds, those to clear and those to keep, get values other than their defaults
// first, so that a field left alone and a field cleared can be told apart afterwards.
TEST(NewGameReset, ClearsTheTestsCountsAndPointsOnly) {
    GameState state;
    state.MenuItem = 2;
    state.PlayerName = "Matti";
    state.PreviousTarget = 5;
    state.NewEntryRank = 3;
    state.FinalPoints = 17600;
    state.CorrectCount = 100;
    state.ErrorCount = 2;
    state.SpeedPoints = 19600;
    state.TotalTimeSum = 41.5f;
    state.LeftHandStats = {48, 20};
    state.RightHandStats = {52, 21.5f};
    for (KeyStats& finger : state.FingerStats) {
        finger = {12, 5};
    }
    state.TopTen[0] = {17600, "Matti"};
    state.FlashColour = 9;
    ResetForNewGame(state);
    EXPECT_EQ(state.NewEntryRank, 0);
    EXPECT_EQ(state.FinalPoints, 0);
    EXPECT_EQ(state.CorrectCount, 0);
    EXPECT_EQ(state.ErrorCount, 0);
    EXPECT_EQ(state.SpeedPoints, 0);
    EXPECT_EQ(state.TotalTimeSum, 0);
    // Both hands are checked, and indexes 1 and 8 stand for the two ends of the range of fingers.
    for (const KeyStats& stats :
         {state.LeftHandStats, state.RightHandStats, state.FingerStats[1], state.FingerStats[8]}) {
        EXPECT_EQ(stats.count, 0);
        EXPECT_EQ(stats.timeSum, 0);
    }
    EXPECT_EQ(state.MenuItem, 2);
    EXPECT_EQ(state.PlayerName, "Matti");
    // Kept on purpose: the next game needs it so that its first target differs from the last one
    // of the game before.
    EXPECT_EQ(state.PreviousTarget, 5);
    EXPECT_EQ(state.TopTen[0].name, "Matti");
    EXPECT_EQ(state.FlashColour, 9);
}

}  // namespace
}  // namespace sormilot
