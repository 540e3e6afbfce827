#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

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
using Clock = std::chrono::steady_clock;

// Plays the intro, the name and the instructions, and returns when the space that starts the
// test was struck.
Clock::time_point reachTheTest(GameWindow& game) {
    EXPECT_TRUE(game.startTestAs("Testaaja"));
    return Clock::now();
}

// Waits for the ring of the target that follows `correct_keys` correct keys.
std::optional<int> nextTarget(GameWindow& game, int correct_keys) {
    std::optional<int> key;
    const bool shown =
        game.waitUntil("target " + std::to_string(correct_keys + 1), [&](const Screenshot& screen) {
            key = ringedHomeKey(screen.pixels());
            return key && correctKeysOnBar(screen.pixels()) == correct_keys;
        });
    EXPECT_TRUE(shown);
    return shown ? key : std::nullopt;
}

using TypingTest = XSessionTest;

TEST_F(TypingTest, AHundredRingedKeysStruckEndTheTestAndEnterLeadsToTheResults) {
    GameWindow game(session());
    reachTheTest(game);
    ASSERT_TRUE(game.waitForText(15, 20, "Valmiina...", kLightGreen));
    ASSERT_TRUE(game.waitForText(2, 65, "Aikaa kulunut:", kLightGreen));

    for (int correct = 0; correct < 100; ++correct) {
        const std::optional<int> key = nextTarget(game, correct);
        ASSERT_TRUE(key.has_value());
        const std::string name = keyNameOfHomeKey(*key);
        if (correct == 7 || correct == 61) {
            game.key(*key == 1 ? "s" : "a");  // a wrong letter first
        }
        if (correct == 33) {
            game.key("Left");
        }
        if (correct == 50) {
            game.key("adiaeresis");  // ä is wrong whichever key is asked for
        }
        game.key(correct % 3 == 0 ? "shift+" + name : name);
    }
    ASSERT_TRUE(
        game.waitForText(20, 5, "Testi päättyi! Paina enteriä jatkaaksesi..."_cp437, kLightGreen));
    const auto end = game.screenshot();
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->reads(15, 20, "           ", kLightGreen)) << "the pause caption was erased";
    EXPECT_EQ(correctKeysOnBar(end->pixels()), 99);
    EXPECT_EQ(end->grid().code(3, 71), '0') << "a test this fast takes less than a minute";

    // Only Enter leaves the end message.
    game.key("Escape a space");
    EXPECT_FALSE(game.waitForExit(300ms).has_value()) << "a key other than Enter ended it";
    game.key("Return");
    EXPECT_TRUE(game.waitForText(6, 4, "Lopulliset pisteet", 14));
    game.key("Escape Escape");
    EXPECT_TRUE(game.exitsWith(0));
}

TEST_F(TypingTest, EscAbandonsTheTestAtOnceAfterTheTwoSecondPause) {
    GameWindow game(session());
    const Clock::time_point started = reachTheTest(game);
    std::optional<int> key = nextTarget(game, 0);
    ASSERT_TRUE(key.has_value());
    const auto paused = Clock::now() - started;
    EXPECT_GE(paused, 1900ms) << "the pause before the first target is over 2 s";
    EXPECT_LT(paused, 4000ms);

    for (int correct = 1; correct <= 5; ++correct) {
        game.key(keyNameOfHomeKey(*key));
        key = nextTarget(game, correct);
        ASSERT_TRUE(key.has_value());
    }
    game.key("Escape");
    EXPECT_TRUE(game.waitForText(7, 4, "Näppäilyjä yhteensä  5 "_cp437, kLightGreen, 2000ms));
    game.key("Escape Escape");
    EXPECT_TRUE(game.exitsWith(0));
}

// The seconds of the elapsed time on the test screen (" 0 : 12 ").
int elapsedSeconds(const Screenshot& screen) {
    const std::string shown = screen.grid().text(3, 70, 8);
    const std::size_t colon = shown.find(':');
    return colon == std::string::npos ? -1 : std::atoi(shown.c_str() + colon + 1);
}

// The window shows every second while a key waits: the seconds go to the X server by a way of
// their own, without waiting for its answer.
TEST_F(TypingTest, TheElapsedTimeShowsEverySecondWhileAKeyWaits) {
    GameWindow game(session());
    reachTheTest(game);
    ASSERT_TRUE(nextTarget(game, 0).has_value());
    std::vector<int> shown;
    for (const auto until = Clock::now() + 4500ms; Clock::now() < until;) {
        const auto screen = game.screenshot();
        ASSERT_NE(screen, nullptr);
        const int seconds = elapsedSeconds(*screen);
        // The ring goes out a frame before the first elapsed time; a blank before it is no fault.
        const bool before_first = shown.empty() && seconds < 0;
        if (!before_first && (shown.empty() || seconds != shown.back())) {
            shown.push_back(seconds);
        }
        std::this_thread::sleep_for(before_first ? 5ms : 50ms);
    }
    ASSERT_GE(shown.size(), 4u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i], static_cast<int>(i)) << "the elapsed times shown, in order";
    }
    game.key("Escape Escape Escape");
    EXPECT_TRUE(game.exitsWith(0));
}

TEST_F(TypingTest, AnotherWindowWithTheKeysStopsTheClockUntilTheyComeBack) {
    GameWindow game(session());
    reachTheTest(game);
    std::optional<int> key = nextTarget(game, 0);
    ASSERT_TRUE(key.has_value());
    game.key(keyNameOfHomeKey(*key));
    key = nextTarget(game, 1);
    ASSERT_TRUE(key.has_value());

    // Out of the way of the lines, the ring and the elapsed time.
    const XWindow other = session().openWindow(540, 430, {100, 50});
    session().focus(other);
    ASSERT_TRUE(game.waitForText(15, 20, "Tauko: peli ei saa näppäimiä."_cp437, kLightGreen));
    ASSERT_TRUE(game.waitForText(16, 20, "Kello seisoo, kunnes palaat."_cp437, kLightGreen));
    const auto away = game.screenshot();
    ASSERT_NE(away, nullptr);
    EXPECT_FALSE(ringedHomeKey(away->pixels()).has_value()) << "a key is ringed while away";
    const int seconds_before = elapsedSeconds(*away);
    game.key(keyNameOfHomeKey(*key));  // into the other window
    std::this_thread::sleep_for(4s);

    // Wine makes a window active again only at a click in it.
    session().focus(game.window());
    session().click(game.window(), 600, 470);
    EXPECT_EQ(nextTarget(game, 1), key) << "the same key is ringed again";
    const auto back = game.screenshot();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->reads(15, 20, std::string(29, ' '), kLightGreen));
    EXPECT_LE(elapsedSeconds(*back), seconds_before + 1) << "the time away was counted";
    game.key(keyNameOfHomeKey(*key));
    EXPECT_TRUE(nextTarget(game, 2).has_value());
    game.key("Escape");
    EXPECT_TRUE(game.waitForText(7, 4, "Näppäilyjä yhteensä  2 "_cp437, kLightGreen, 2000ms))
        << "the key struck in the other window counted";
    game.key("Escape Escape");
    EXPECT_TRUE(game.exitsWith(0));
}

}  // namespace
}  // namespace sormilot::e2e
