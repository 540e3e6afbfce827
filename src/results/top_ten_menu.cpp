/*
 * Shows the top-ten list and runs the menu below it until the player chooses. The list is drawn in
 * full once; after that each round redraws the menu, flickers the new entry's row while it polls
 * for a key, and lets applyKey move the chosen line or end the loop. The chosen line lives in the
 * game state as MenuItem, so the menu opens on whatever line it holds at the call.
 */
#include "results/top_ten_menu.h"

#include <array>
#include <cmath>
#include <string_view>

#include "game/texts.h"
#include "screen/palette.h"
#include "text/key_text.h"

namespace sormilot {

namespace {

constexpr int kScoreCol = 37;
constexpr int kLabelCol = 15;
constexpr int kPlaceCount = 10;

struct PlaceStyle {
    int colour;
    std::string_view label;
};

constexpr std::array<PlaceStyle, kPlaceCount> kPlaceStyles{{
    {colours::kYellow, "1. "},
    {colours::kYellow, "2. "},
    {colours::kLightGreen, "3. "},
    {colours::kLightGreen, "4. "},
    {colours::kGreen, "5. "},
    {colours::kGreen, "6. "},
    {colours::kBrown, "7. "},
    {colours::kBrown, "8. "},
    {colours::kBrown, "9. "},
    {colours::kBrown, "10."},
}};

// The score goes first, so a hand-edited name long enough to reach it covers it.
void drawPlace(Screen& screen, const TopTenList& list, int place, int colour) {
    // Places count from 1 and the arrays from 0: place 1 stands on row 12, place 10 on row 21.
    const int row = 11 + place;
    screen.moveTo(row, kScoreCol);
    screen.setColour(colour);
    screen.printNumber(list[place - 1].score, LineEnd::Yes);
    screen.moveTo(row, kLabelCol);
    screen.print(kPlaceStyles[place - 1].label, LineEnd::No);
    screen.print(list[place - 1].name, LineEnd::No);
}

void drawList(Screen& screen, const TopTenList& list) {
    for (int place = 1; place <= kPlaceCount; ++place) {
        drawPlace(screen, list, place, kPlaceStyles[place - 1].colour);
    }
}

void drawMenu(Screen& screen, const Texts& texts, float menu_item) {
    screen.setColour(colours::kLightGreen);
    screen.printAt(texts.menu_caption.row, texts.menu_caption.col, texts.menu_caption.text);
    for (int line = 1; line <= 3; ++line) {
        // The item moves in whole steps, which a float holds exactly, so == finds the chosen line.
        screen.setColour(menu_item == static_cast<float>(line) ? colours::kYellow
                                                               : colours::kLightRed);
        const PlacedText& text = texts.menu_lines.at(static_cast<std::size_t>(line - 1));
        screen.printAt(text.row, text.col, text.text);
    }
}

// Flickers the new entry's row until a key comes; one colour is drawn on every pass.
KeyText flashUntilKey(Platform& platform, GameState& state) {
    // A rank outside 1 to 10 means no row to flicker. Place 0 must not reach drawPlace, which
    // would index the list with -1.
    const bool flashing = state.NewEntryRank >= 1 && state.NewEntryRank <= kPlaceCount;
    const int place = flashing ? static_cast<int>(state.NewEntryRank) : 0;
    for (;;) {
        // A draw of 0.5 gives floor(7.5) + 1 = 8; draws from 0 up to but not including 1 give
        // colours 1 to 15.
        state.FlashColour = std::floor(platform.random.next() * 15.0f) + 1.0f;
        if (flashing) {
            drawPlace(platform.screen, state.TopTen, place, static_cast<int>(state.FlashColour));
        }
        state.LastKey = platform.keyboard.poll();
        // An empty text means that no key has come yet.
        if (!state.LastKey.empty()) {
            return state.LastKey;
        }
    }
}

enum class KeyOutcome { Stay, Confirm, Quit };

// Applies every menu rule to the key in turn, as the menu always has.
KeyOutcome applyKey(const KeyText& key, float& menu_item) {
    if (key == keys::extended(keys::kScanDown)) {
        menu_item += 1;
    }
    if (key == keys::extended(keys::kScanUp)) {
        menu_item -= 1;
    }
    if (menu_item == 4) {
        menu_item = 1;
    }
    if (menu_item == 0) {
        menu_item = 3;
    }
    // A digit only moves the choice, and Enter must still confirm it.
    if (key == "1" || key == "2" || key == "3") {
        menu_item = static_cast<float>(key[0] - '0');
    }
    if (key == keys::plain(keys::kEsc)) {
        if (menu_item == 3) {
            return KeyOutcome::Quit;
        }
        menu_item = 3;
    }
    return key == keys::plain(keys::kEnter) ? KeyOutcome::Confirm : KeyOutcome::Stay;
}

}  // namespace

MenuChoice ShowListAndMenu(Platform& platform, GameState& state) {
    drawList(platform.screen, state.TopTen);
    for (;;) {
        drawMenu(platform.screen, textsOf(state.ScreenLanguage), state.MenuItem);
        const KeyText key = flashUntilKey(platform, state);
        switch (applyKey(key, state.MenuItem)) {
            case KeyOutcome::Quit:
                return MenuChoice::Quit;
            case KeyOutcome::Confirm:
                // MenuChoice is numbered by menu line, so 2 becomes NewGame; this relies on
                // MenuItem being 1, 2 or 3.
                return static_cast<MenuChoice>(static_cast<int>(state.MenuItem));
            case KeyOutcome::Stay:
                break;
        }
    }
}

}  // namespace sormilot
