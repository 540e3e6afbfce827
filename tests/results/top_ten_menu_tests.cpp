/*
 * Drives ShowListAndMenu with scripted keys and reads the top ten list and the three-line menu
 * back from the framebuffer. The call returns when a key ends the menu, so a test either queues
 * Enter or installs a player callback that supplies keys while the menu waits. That callback is
 * also where the tests look at the screen between keys or polls. TopTen, MenuItem and NewEntryRank
 * in the state decide the picture, and the chosen line comes back both as the return value and in
 * MenuItem.
 */
#include "results/top_ten_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "support/screen_reading.h"
#include "support/text_grid.h"
#include "text/cp437.h"

namespace sormilot {
namespace {

using support::readsAt;

const KeyText kDown = keys::extended(keys::kScanDown);
const KeyText kUp = keys::extended(keys::kScanUp);
const KeyText kEnter = keys::plain(keys::kEnter);
const KeyText kEsc = keys::plain(keys::kEsc);

// The menu line drawn in yellow, or 0 when none or several are.
int highlightedLine(const TextGrid& grid) {
    int highlighted = 0;
    for (int line = 1; line <= 3; ++line) {
        // The menu lines stand in rows 24 to 26 with their digit in column 2, so that cell tells
        // the colour of the line.
        if (grid.colour(23 + line, 2) == 14) {
            highlighted = highlighted == 0 ? line : -1;
        }
    }
    return highlighted < 0 ? 0 : highlighted;
}

TopTenList sampleList() {
    TopTenList list{};
    list[0] = {28900, "Matti"};
    list[1] = {25000, "Liisa"};
    list[2] = {20000, "Pekka"};
    list[3] = {15000, std::string("Örkki"_cp437)};
    return list;
}

TEST(TopTenMenu, DrawsTheListAndTheFirstMenuOfARun) {
    HeadlessBackend headless;
    Platform platform = headless.platform();
    GameState state;
    state.MenuItem = 1;
    state.TopTen = sampleList();
    state.TopTen[9] = {1, "Viimeinen"};
    headless.keyboard().type(kEnter);

    EXPECT_EQ(ShowListAndMenu(platform, state), MenuChoice::Details);

    const TextGrid grid(headless.screen().framebuffer());
    struct Row {
        int place;
        int colour;
        std::string_view label_and_name;
        std::string score;
    };
    // Place n stands in row 11 + n, and the colour goes by place: 14 for 1 and 2, 10 for 3 and 4,
    // 2 for 5 and 6, 6 for the rest. The label takes three columns, so the tenth has no blank
    // before its name. Places without an entry still show their number and a score of 0.
    const Row rows[] = {
        {1, 14, "1. Matti", " 28900 "}, {2, 14, "2. Liisa", " 25000 "},
        {3, 10, "3. Pekka", " 20000 "}, {4, 10, "4. Örkki"_cp437, " 15000 "},
        {5, 2, "5. ", " 0 "},           {6, 2, "6. ", " 0 "},
        {7, 6, "7. ", " 0 "},           {8, 6, "8. ", " 0 "},
        {9, 6, "9. ", " 0 "},           {10, 6, "10.Viimeinen", " 1 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.place);
        EXPECT_TRUE(readsAt(grid, 11 + row.place, 15, row.label_and_name, row.colour));
        EXPECT_TRUE(readsAt(grid, 11 + row.place, 37, row.score, row.colour));
        EXPECT_EQ(grid.text(11 + row.place, 15 + static_cast<int>(row.label_and_name.size()), 1),
                  " ");
    }
    EXPECT_TRUE(readsAt(grid, 23, 5, "Valitse:", 10));
    EXPECT_TRUE(readsAt(grid, 24, 2, "1. Haluan nähdä reaktioaikani tarkemmin."_cp437, 14));
    EXPECT_TRUE(readsAt(grid, 25, 2, "2. Uusi peli", 12));
    EXPECT_TRUE(readsAt(grid, 26, 2, "3. Lopetus", 12));
}

TEST(TopTenMenu, AHandEditedLongNameCoversTheScore) {
    HeadlessBackend headless;
    Platform platform = headless.platform();
    GameState state;
    state.MenuItem = 1;
    state.TopTen[0] = {28900, "Abcdefghijklmnopqrstuvw"};
    headless.keyboard().type(kEnter);

    ShowListAndMenu(platform, state);

    const TextGrid grid(headless.screen().framebuffer());
    // Label and name take 26 characters, columns 15 to 40. The score begins with a blank in column
    // 37, so that blank and the digits 2, 8 and 9 are covered, and only the two zeros in columns
    // 41 and 42 stay visible.
    EXPECT_EQ(grid.line(12).substr(14), "1. Abcdefghijklmnopqrstuvw00");
}

struct KeyCase {
    const char* what;
    float start_line;
    std::vector<KeyText> keys;
    MenuChoice choice;
    std::vector<int> highlights;  // the highlighted line after each key but the last
};

// Names the case in test names and failure messages, instead of a dump of its bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.what;
}

class TopTenMenuKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(TopTenMenuKeys, FollowTheMenuRules) {
    const KeyCase& c = GetParam();
    HeadlessBackend headless;
    Platform platform = headless.platform();
    GameState state;
    state.MenuItem = c.start_line;
    std::size_t next_key = 0;
    std::vector<int> highlights;
    headless.keyboard().setPlayer([&](ScriptedKeyboard& keyboard) {
        // Asked only while the menu waits, so the menu on screen is the one the keys made.
        if (next_key > 0) {
            // Reads the effect of the key typed on the previous call. The first call has none to
            // report, and the last key gets no entry because it ends the menu.
            highlights.push_back(highlightedLine(TextGrid(headless.screen().framebuffer())));
        }
        // True only if the menu still waits after its last key; the extra highlight recorded above
        // then fails the comparison below.
        if (next_key == c.keys.size()) {
            return false;
        }
        keyboard.type(c.keys[next_key++]);
        return true;
    });

    EXPECT_EQ(ShowListAndMenu(platform, state), c.choice);

    EXPECT_EQ(next_key, c.keys.size()) << "the menu ended before its last key";
    EXPECT_EQ(highlights, c.highlights);
    // The enum values double as menu lines: 1 is Details, 2 NewGame and 3 Quit.
    EXPECT_EQ(state.MenuItem, static_cast<float>(c.choice));
}

const KeyText k1 = "1";
const KeyText k2 = "2";
const KeyText k3 = "3";

INSTANTIATE_TEST_SUITE_P(
    Roads, TopTenMenuKeys,
    testing::Values(
        KeyCase{"EnterOnTheFirstLine", 1, {kEnter}, MenuChoice::Details, {}},
        KeyCase{"DownWrapsFromThreeToOne",
                1,
                {kDown, kDown, kDown, kEnter},
                MenuChoice::Details,
                {2, 3, 1}},
        KeyCase{"UpWrapsFromOneToThree", 1, {kUp, kUp, kEnter}, MenuChoice::NewGame, {3, 2}},
        KeyCase{"DigitsOnlyHighlight", 1, {k3, k2, kEnter}, MenuChoice::NewGame, {3, 2}},
        KeyCase{"ThreeThenEnterQuits", 1, {k3, kEnter}, MenuChoice::Quit, {3}},
        KeyCase{"ThreeThenEscQuits", 1, {k3, kEsc}, MenuChoice::Quit, {3}},
        KeyCase{"EscMovesToThreeAndASecondEscQuits", 1, {kEsc, kEsc}, MenuChoice::Quit, {3}},
        KeyCase{"EscFromTwoMovesToThree", 2, {kEsc, kEnter}, MenuChoice::Quit, {3}},
        KeyCase{"EscOnThreeQuitsAtOnce", 3, {kEsc}, MenuChoice::Quit, {}},
        KeyCase{"OtherKeysChangeNothing",
                2,
                {"x", keys::extended(keys::kScanLeft), keys::extended(keys::kScanF1), "4", kEnter},
                MenuChoice::NewGame,
                {2, 2, 2, 2}},
        KeyCase{"UpThenDigitOnTheSameLine",
                2,
                {kUp, k1, kDown, kEnter},
                MenuChoice::NewGame,
                {1, 1, 2}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.what; });

// Polls the menu a number of times without a key, reading the screen at each poll.
template <typename Look>
void watchIdlePasses(HeadlessBackend& headless, int passes, Look look) {
    // Returning true without typing keeps the menu polling; on the last pass Enter is typed to end
    // it. The lambda is mutable because seen counts up inside it, and it holds headless by
    // reference, so the backend has to outlive the menu call.
    headless.keyboard().setPlayer(
        [&headless, seen = 0, passes, look](ScriptedKeyboard& keyboard) mutable {
            look(TextGrid(headless.screen().framebuffer()));
            if (++seen == passes) {
                keyboard.type(keys::plain(keys::kEnter));
            }
            return true;
        });
}

TEST(TopTenMenu, TheNewEntryRowFlickersInRandomColours) {
    HeadlessBackend headless;
    Platform platform = headless.platform();
    GameState state;
    state.MenuItem = 1;
    state.TopTen = sampleList();
    state.NewEntryRank = 4;
    std::set<int> colours;
    watchIdlePasses(headless, 150, [&](const TextGrid& grid) {
        const int colour = grid.colour(15, 15);
        EXPECT_EQ(colour, static_cast<int>(state.FlashColour));
        EXPECT_TRUE(readsAt(grid, 15, 15, "4. Örkki"_cp437, colour));
        EXPECT_TRUE(readsAt(grid, 15, 37, " 15000 ", colour));
        EXPECT_TRUE(readsAt(grid, 14, 15, "3. Pekka", 10));
        EXPECT_TRUE(readsAt(grid, 16, 15, "5. ", 2));
        colours.insert(colour);
    });

    ShowListAndMenu(platform, state);

    // Fifteen different values between 1 and 15 mean that each of them turned up and that 0, the
    // background, did not. The 150 passes are there to give every colour ample chance to appear.
    EXPECT_EQ(colours.size(), 15u);
    EXPECT_EQ(*colours.begin(), 1);
    EXPECT_EQ(*colours.rbegin(), 15);
}

TEST(TopTenMenu, NothingFlickersWithoutANewEntryButAColourIsDrawnEveryPass) {
    HeadlessBackend headless;
    Platform platform = headless.platform();
    GameState state;
    state.MenuItem = 1;
    state.TopTen = sampleList();
    state.NewEntryRank = 0;
    std::set<float> flash_colours;
    std::uint64_t version = 0;
    watchIdlePasses(headless, 50, [&](const TextGrid& grid) {
        EXPECT_TRUE(readsAt(grid, 12, 15, "1. Matti", 14));
        EXPECT_TRUE(readsAt(grid, 15, 15, "4. Örkki"_cp437, 10));
        flash_colours.insert(state.FlashColour);
        // Zero stands for not yet taken: the first pass notes the version and the later ones must
        // find it unchanged, so nothing is redrawn while no entry is new.
        if (version == 0) {
            version = headless.screen().framebuffer().version();
        }
        EXPECT_EQ(headless.screen().framebuffer().version(), version);
    });

    ShowListAndMenu(platform, state);

    EXPECT_GT(flash_colours.size(), 5u);
}

}  // namespace
}  // namespace sormilot
