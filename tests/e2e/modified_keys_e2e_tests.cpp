// Keys as the Finnish layout gives them through the real window: the section sign, and letters
// with the left Alt or the Super key held.

#include <chrono>
#include <string>

#include "game_window.h"
#include "keyboard_probe.h"
#include "screen/palette.h"
#include "support/ringed_key.h"
#include "text/cp437.h"
#include "x_session_test.h"

namespace sormilot::e2e {
namespace {

using namespace colours;
using support::correctKeysOnBar;
using namespace std::chrono_literals;

using ModifiedKeys = XSessionTest;

TEST_F(ModifiedKeys, SectionSignIsAKeyAndAltOrSuperWithTheRingedLetterIsNoHit) {
    GameWindow game(session());
    ASSERT_TRUE(game.waitForIntro());
    game.key("section");  // the key left of 1 ends the "any key" wait
    ASSERT_TRUE(game.waitForText(4, 5, "_", kLightRed));
    game.type("Alt");
    game.key("Return");
    ASSERT_TRUE(game.waitForText(6, 1, "Hyvä."_cp437, kLightGreen));
    game.key("space");

    std::optional<int> key;
    ASSERT_TRUE(game.waitUntil("the first target", [&](const Screenshot& screen) {
        key = ringedHomeKey(screen.pixels());
        return key && correctKeysOnBar(screen.pixels()) == 0;
    }));
    const std::string letter = keyNameOfHomeKey(*key);
    // Three errors (Alt+ö, struck whatever is rung as its scan code is the one Windows learns
    // from the layout; Alt+letter; §) and nothing for Super+letter; then the letter itself.
    game.key("alt+odiaeresis alt+" + letter + " super+" + letter + " section " + letter);
    ASSERT_TRUE(game.waitUntil("the second target", [&](const Screenshot& screen) {
        return ringedHomeKey(screen.pixels()) && correctKeysOnBar(screen.pixels()) == 1;
    }));
    game.key("Escape");
    ASSERT_TRUE(game.waitForText(7, 4, "Näppäilyjä yhteensä  1 "_cp437, kLightGreen));
    EXPECT_TRUE(game.waitForText(5, 4, "Virheitä             3 "_cp437, kLightGreen, 1s));
    game.key("Escape Escape");
    EXPECT_TRUE(game.exitsWith(0));
}

}  // namespace
}  // namespace sormilot::e2e
