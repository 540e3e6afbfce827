/*
 * Checks how browser input becomes the game's key texts, by two separate routes. Key-down events
 * go through a table of cases and give a key text only for control and special keys. Printable
 * characters give nothing there, since they come as text input, which the last test turns into
 * code page 437 bytes.
 */
#include "platform/web/web_key_translation.h"

#include <gtest/gtest.h>

#include <string>

namespace sormilot {
namespace {

struct KeyDownCase {
    const char* name;
    BrowserKeyDown key;
    // Empty when the key-down must give no key text.
    std::optional<KeyText> expected;
};

class BrowserKey : public testing::TestWithParam<KeyDownCase> {};

TEST_P(BrowserKey, GivesItsKeyText) {
    EXPECT_EQ(keyTextForKeyDown(GetParam().key), GetParam().expected);
}

// Ctrl with a letter gives the letter's place in the alphabet, whatever its case: "a" gives 1 and
// "Z" gives 26, which is \x1a.
const KeyDownCase kKeyDownCases[] = {
    {"Enter", {"Enter"}, KeyText("\r")},
    {"Esc", {"Escape"}, KeyText("\x1b")},
    {"Backspace", {"Backspace"}, KeyText("\b")},
    {"Tab", {"Tab"}, KeyText("\t")},
    {"CtrlA", {"a", true}, KeyText("\x01")},
    {"CtrlShiftZ", {"Z", true}, KeyText("\x1a")},
    {"AltGrIsNoCtrlLetter", {"q", true, true}, std::nullopt},
    {"CtrlDigitIsNoKey", {"1", true}, std::nullopt},
    {"Up", {"ArrowUp"}, keys::extended(72)},
    {"Right", {"ArrowRight"}, keys::extended(77)},
    {"Home", {"Home"}, keys::extended(71)},
    {"PageDown", {"PageDown"}, keys::extended(81)},
    {"Insert", {"Insert"}, keys::extended(82)},
    {"Delete", {"Delete"}, keys::extended(83)},
    {"F1", {"F1"}, keys::extended(59)},
    {"F10", {"F10"}, keys::extended(68)},
    {"F11", {"F11"}, keys::extended(133)},
    {"F12", {"F12"}, keys::extended(134)},
    {"F13IsNoKey", {"F13"}, std::nullopt},
    {"FIsALetter", {"F"}, std::nullopt},
    {"PrintableComesAsText", {"a"}, std::nullopt},
    {"DeadKeyComesAsText", {"Dead"}, std::nullopt},
    {"ShiftAlone", {"Shift"}, std::nullopt},
};

// The case name becomes part of the test name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, BrowserKey, testing::ValuesIn(kKeyDownCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BrowserTextInput, GivesOneCodePage437KeyPerCharacter) {
    // A composed ü, the Finnish letters, and a character the code page lacks, which is dropped.
    const std::vector<KeyText> expected{"\x81", "\x84", "\x94", "\x8f", "x"};
    EXPECT_EQ(keyTextsForTextInput("\u00fc\u00e4\u00f6\u00c5\u20acx"), expected);
}

}  // namespace
}  // namespace sormilot
