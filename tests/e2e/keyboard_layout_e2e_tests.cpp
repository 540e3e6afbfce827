#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_window.h"
#include "keyboard_probe.h"
#include "screen/palette.h"
#include "support/keyboard_layouts.h"
#include "support/ringed_key.h"
#include "text/cp437.h"
#include "typing/keyboard_picture.h"
#include "x_session_test.h"

namespace sormilot::e2e {
namespace {

using namespace colours;
using support::correctKeysOnBar;
using support::TestLayout;

using namespace std::chrono_literals;

// With the blank before the number: clang 14's front end crashes on the literal in a
// std::string expression.
constexpr std::string_view kErrorsLabel = "Virheitä             "_cp437;

// The X server's keycode of a key is its PC scan code and 8, whatever the layout types there.
std::string keycodeAt(std::uint8_t place) {
    return std::to_string(place + 8);
}

std::uint8_t placeOfHomeKey(int home_key) {
    return HomeKeyTable.at(static_cast<std::size_t>(home_key - 1)).place;
}

std::vector<std::string> setxkbmapArguments(const TestLayout& layout) {
    std::vector<std::string> arguments{std::string(layout.layout)};
    if (!layout.variant.empty()) {
        arguments.emplace_back(layout.variant);
    }
    return arguments;
}

// The labels of the picture's three rows stand as the layout types its keys. Windows names a
// dead key by its sign, where X11 gives it no character.
::testing::AssertionResult labelsOf(const Screenshot& screen, const TestLayout& layout) {
    const std::string shown[] = {support::shownLabels(screen.pixels(), 5),
                                 support::shownLabels(screen.pixels(), 7),
                                 support::shownLabels(screen.pixels(), 9)};
    const std::string_view top_labels =
        runsUnderWine(programUnderTest()) && !layout.windows_top_labels.empty()
            ? layout.windows_top_labels
            : layout.top_labels;
    if (shown[0] == top_labels && shown[1] == layout.home_labels &&
        shown[2] == layout.bottom_labels) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the labels read " << utf8(shown[0]) << " / "
                                         << utf8(shown[1]) << " / " << utf8(shown[2]);
}

// The instruction line of the right little finger names its key by the layout's label.
bool littleFingerLineOf(const Screenshot& screen, const TestLayout& layout) {
    const std::string line = " " + std::string(1, layout.home_labels.at(9)) +
                             std::string(" = oikean käden pikkusormi"_cp437);
    return screen.reads(17, 1, line, kLightGreen);
}

// Strikes each ringed key at its place, some with Shift, until the end message; the first time
// the ringed key's Finnish letter lies elsewhere on the layout, the key of that letter first.
// Gives the wrong keys struck.
int playByPlace(GameWindow& game, const TestLayout& layout) {
    int wrong = 0;
    for (int correct = 0; correct < 100; ++correct) {
        std::optional<int> key;
        const bool shown =
            game.waitUntil("target " + std::to_string(correct + 1), [&](const Screenshot& screen) {
                key = ringedHomeKey(screen.pixels());
                return key && correctKeysOnBar(screen.pixels()) == correct;
            });
        if (!shown) {
            ADD_FAILURE() << "no target " << correct + 1;
            return wrong;
        }
        const std::uint8_t place = placeOfHomeKey(*key);
        const char32_t letter = U"asdfjklö"[*key - 1];
        const std::optional<std::uint8_t> letter_place = support::placeOf(layout, letter);
        if (wrong == 0 && letter_place && *letter_place != place) {
            game.key(keycodeAt(*letter_place));
            ++wrong;
        }
        game.key((correct % 4 == 0 ? "shift+" : "") + keycodeAt(place));
    }
    return wrong;
}

class LayoutGame : public XSessionTest, public ::testing::WithParamInterface<TestLayout> {
  protected:
    void SetUp() override {
        XSessionOptions options;
        options.layout = setxkbmapArguments(GetParam());
        startSession(options);
    }
};

TEST_P(LayoutGame, AWholeTestIsPlayedByPlaceUnderTheLayoutsLabels) {
    const TestLayout& layout = GetParam();
    GameWindow game(session());
    ASSERT_TRUE(game.waitForIntro());
    game.key("Return");
    // The eight places as they type into the name; it takes no , . : or ;.
    std::string typed;
    for (int home_key = 1; home_key <= 8; ++home_key) {
        const PlacedKey key = support::keyAt(layout, placeOfHomeKey(home_key));
        game.key(keycodeAt(*key.place));
        if (std::string(",.:;").find(key.text) == std::string::npos) {
            typed += key.text;
        }
    }
    ASSERT_TRUE(game.waitUntil("the name " + typed, [&](const Screenshot& screen) {
        return screen.reads(4, 5, typed, kYellow) &&
               screen.reads(4, 5 + static_cast<int>(typed.size()), "_", kLightRed);
    }));
    game.key("Return");
    ASSERT_TRUE(game.waitUntil(
        "the instructions with the layout's labels",
        [&](const Screenshot& screen) { return littleFingerLineOf(screen, layout); }));
    game.key("space");
    ASSERT_TRUE(game.waitUntil("the keyboard picture", [&](const Screenshot& screen) {
        return screen.reads(24, 10, "Testin edistyminen:", kLightGreen);
    }));
    EXPECT_TRUE(labelsOf(*game.screenshot(), layout));

    const int wrong = playByPlace(game, layout);
    ASSERT_TRUE(
        game.waitForText(20, 5, "Testi päättyi! Paina enteriä jatkaaksesi..."_cp437, kLightGreen));
    EXPECT_TRUE(labelsOf(*game.screenshot(), layout));
    game.key("Return");
    const std::string errors = std::string(kErrorsLabel) + std::to_string(wrong);
    EXPECT_TRUE(game.waitForText(5, 4, errors + " ", kLightGreen));
    EXPECT_TRUE(game.waitForText(7, 4, "Näppäilyjä yhteensä  100 "_cp437, kLightGreen));
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutGame,
                         ::testing::Values(support::kTestLayouts.at(2),
                                           support::kTestLayouts.at(4)),
                         [](const auto& info) { return info.param.name(); });

using LayoutChange = XSessionTest;

TEST_F(LayoutChange, TheLabelsFollowTheLayoutThatThePlayerSwitchesTo) {
    const TestLayout& finnish = support::kTestLayouts.at(0);
    const TestLayout& us = support::kTestLayouts.at(2);
    GameWindow game(session());
    ASSERT_TRUE(game.typeNameAfterIntro("Matti"));
    game.key("Return");
    ASSERT_TRUE(game.waitUntil("the Finnish instructions", [&](const Screenshot& screen) {
        return littleFingerLineOf(screen, finnish);
    }));
    session().setLayout(setxkbmapArguments(us));
    ASSERT_TRUE(game.waitUntil("the instructions relabelled", [&](const Screenshot& screen) {
        return littleFingerLineOf(screen, us);
    }));
    game.key("space");
    ASSERT_TRUE(game.waitUntil("the first target", [&](const Screenshot& screen) {
        return ringedHomeKey(screen.pixels()).has_value();
    }));
    EXPECT_TRUE(labelsOf(*game.screenshot(), us));
    session().setLayout(setxkbmapArguments(finnish));
    EXPECT_TRUE(game.waitUntil("the picture relabelled", [&](const Screenshot& screen) {
        return labelsOf(screen, finnish) && ringedHomeKey(screen.pixels()).has_value();
    }));
    game.key("Escape");
    EXPECT_TRUE(game.waitForText(6, 4, "Lopulliset pisteet", kYellow));
}

}  // namespace
}  // namespace sormilot::e2e
