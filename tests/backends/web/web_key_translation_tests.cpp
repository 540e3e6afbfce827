/*
 * Checks how browser key events and typed text become the PC's key texts. keyTextForKeyDown takes
 * one key-down and gives nullopt where the character comes as text instead, or where there is no
 * key for it. keysOfTypedText takes the text with the code of the key that typed it, and gives
 * each character with the place of that key, if one key alone typed it.
 */
#include "backends/web/web_key_translation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/placed_key_printing.h"

namespace sormilot {
namespace {

struct KeyDownCase {
    const char* name;
    BrowserKeyDown key;
    std::optional<KeyText> expected;
};

// Names the case in test names and failure messages, instead of a dump of its bytes.
void PrintTo(const KeyDownCase& c, std::ostream* out) {
    *out << c.name;
}

class BrowserKey : public testing::TestWithParam<KeyDownCase> {};

TEST_P(BrowserKey, GivesItsKeyText) {
    EXPECT_EQ(keyTextForKeyDown(GetParam().key), GetParam().expected);
}

// After the browser's key and code, the flags are Ctrl, Alt and Meta, in that order. Without Alt
// the key decides: Home from Numpad7 is the cursor key 71. With Alt the code gives the place, so ö
// on Semicolon is 39. Ctrl and Alt together count as AltGr.
const KeyDownCase kKeyDownCases[] = {
    {"Enter", {"Enter", "Enter"}, KeyText("\r")},
    {"KeypadEnter", {"Enter", "NumpadEnter"}, KeyText("\r")},
    {"Esc", {"Escape", "Escape"}, KeyText("\x1b")},
    {"Backspace", {"Backspace", "Backspace"}, KeyText("\b")},
    {"Tab", {"Tab", "Tab"}, KeyText("\t")},
    {"CtrlA", {"a", "KeyA", true}, KeyText("\x01")},
    {"CtrlShiftZ", {"Z", "KeyZ", true}, KeyText("\x1a")},
    {"CtrlAltIsAltGrTypingText", {"q", "KeyQ", true, true}, std::nullopt},
    {"CtrlDigitIsNoKey", {"1", "Digit1", true}, std::nullopt},
    {"Up", {"ArrowUp", "ArrowUp"}, keys::extended(72)},
    {"Right", {"ArrowRight", "ArrowRight"}, keys::extended(77)},
    {"KeypadHomeWithoutNumLock", {"Home", "Numpad7"}, keys::extended(71)},
    {"PageDown", {"PageDown", "PageDown"}, keys::extended(81)},
    {"Insert", {"Insert", "Insert"}, keys::extended(82)},
    {"Delete", {"Delete", "Delete"}, keys::extended(83)},
    {"F1", {"F1", "F1"}, keys::extended(59)},
    {"F10", {"F10", "F10"}, keys::extended(68)},
    {"F11", {"F11", "F11"}, keys::extended(133)},
    {"F12", {"F12", "F12"}, keys::extended(134)},
    {"F13IsNoKey", {"F13", "F13"}, std::nullopt},
    {"AltA", {"a", "KeyA", false, true}, keys::extended(30)},
    {"AltFinnishO", {"\u00f6", "Semicolon", false, true}, keys::extended(39)},
    {"AltSectionSign", {"\u00a7", "Backquote", false, true}, keys::extended(41)},
    {"AltZero", {"0", "Digit0", false, true}, keys::extended(11)},
    {"AltLessThan", {"<", "IntlBackslash", false, true}, keys::extended(86)},
    {"MetaWithAnyKeyIsTheDesktops", {"Enter", "Enter", false, false, true}, std::nullopt},
    {"PrintableComesAsText", {"a", "KeyA"}, std::nullopt},
    {"DeadKeyComesAsText", {"Dead", "BracketRight"}, std::nullopt},
    {"ShiftAlone", {"Shift", "ShiftLeft"}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrowserKey, testing::ValuesIn(kKeyDownCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The input is the text, a newline and the code of the key. KeyA gives place 30 whatever its
// character, while an empty code, a keypad code or a missing newline leaves the place out. The
// euro sign, which code page 437 lacks, gives no key at all.
TEST(BrowserText, ACharacterTypedByItsKeyAloneCarriesThePlaceOfItsCode) {
    struct Case {
        const char* text_and_code;
        std::vector<PlacedKey> expected;
    };
    const Case cases[] = {
        {"a\nKeyA", {{"a", 30}}},
        {"A\nKeyA", {{"A", 30}}},
        {"\u00f6\nSemicolon", {{"\x94", 39}}},
        {";\nSemicolon", {{";", 39}}},  // the US layout's key of \u00d6
        {"q\nKeyA", {{"q", 30}}},       // the French layout's key of A
        // Composed in the text field, or typed with AltGr: no one key's place.
        {"\u00e4\n", {{"\x84", std::nullopt}}},
        {"ab\n", {{"a", std::nullopt}, {"b", std::nullopt}}},
        {"1\nNumpad1", {{"1", std::nullopt}}},
        {"\u20ac\nKeyE", {}},  // \u20ac has no code
        {"x", {{"x", std::nullopt}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keysOfTypedText(c.text_and_code), c.expected) << c.text_and_code;
    }
}

}  // namespace
}  // namespace sormilot
