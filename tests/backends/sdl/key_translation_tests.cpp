/*
 * Checks how SDL key events become the key texts of a PC keyboard. A table drives
 * keyTextForKeyDown, which sees one key-down and gives nullopt where that alone makes no key. The
 * KeyTranslator tests then mix key-downs with text inputs, since a printable key is known by its
 * text. Keys come out of take() in the order of their events, and endOfEvents settles a keypad key
 * still waiting for a text.
 */
#include "backends/sdl/key_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/placed_key_printing.h"

namespace sormilot {
namespace {

// The defaults leave the scancode unknown and no modifier held, so a case that gives only sym
// shows that sym is enough for its result.
SDL_Keysym keysym(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN,
                  Uint16 mod = KMOD_NONE) {
    SDL_Keysym key{};
    key.sym = sym;
    key.scancode = scancode;
    key.mod = mod;
    return key;
}

// One row of the key-down table. The name becomes part of the test's name, so it must be unique in
// the table and fit for an identifier, without spaces or dashes.
struct KeyDownCase {
    const char* name;
    SDL_Keysym key;
    std::optional<KeyText> expected;
};

// Names the case in test names and failure messages, instead of a dump of its bytes.
void PrintTo(const KeyDownCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyDown : public testing::TestWithParam<KeyDownCase> {};

TEST_P(KeyDown, GivesItsKeyText) {
    EXPECT_EQ(keyTextForKeyDown(GetParam().key), GetParam().expected);
}

// An extended key carries a PC scan code, such as 72 for the up arrow, with or without Shift. Ctrl
// with a letter gives the letter's place in the alphabet: A is 1 and Z is 26, or 0x1a. Super
// silences even Enter, and a right Alt held beside the left one counts as AltGr, so no Alt key
// comes of it.
const KeyDownCase kKeyDownCases[] = {
    {"Enter", keysym(SDLK_RETURN, SDL_SCANCODE_RETURN), KeyText("\r")},
    {"KeypadEnter", keysym(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM), KeyText("\r")},
    {"Esc", keysym(SDLK_ESCAPE), KeyText("\x1b")},
    {"Backspace", keysym(SDLK_BACKSPACE), KeyText("\b")},
    {"Tab", keysym(SDLK_TAB), KeyText("\t")},
    {"CtrlA", keysym(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL), KeyText("\x01")},
    {"CtrlZ", keysym(SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL), KeyText("\x1a")},
    {"Up", keysym(SDLK_UP), keys::extended(72)},
    {"Down", keysym(SDLK_DOWN), keys::extended(80)},
    {"Left", keysym(SDLK_LEFT), keys::extended(75)},
    {"Right", keysym(SDLK_RIGHT), keys::extended(77)},
    {"Home", keysym(SDLK_HOME), keys::extended(71)},
    {"End", keysym(SDLK_END), keys::extended(79)},
    {"PageUp", keysym(SDLK_PAGEUP), keys::extended(73)},
    {"PageDown", keysym(SDLK_PAGEDOWN), keys::extended(81)},
    {"Insert", keysym(SDLK_INSERT), keys::extended(82)},
    {"Delete", keysym(SDLK_DELETE), keys::extended(83)},
    {"F1", keysym(SDLK_F1), keys::extended(59)},
    {"F10", keysym(SDLK_F10), keys::extended(68)},
    {"F11", keysym(SDLK_F11), keys::extended(133)},
    {"F12", keysym(SDLK_F12), keys::extended(134)},
    {"ShiftedArrow", keysym(SDLK_UP, SDL_SCANCODE_UP, KMOD_LSHIFT), keys::extended(72)},
    // Printable keys arrive as text input; modifiers and dead keys give nothing.
    {"Letter", keysym(SDLK_a, SDL_SCANCODE_A), std::nullopt},
    {"ShiftedLetter", keysym(SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT), std::nullopt},
    {"Space", keysym(SDLK_SPACE, SDL_SCANCODE_SPACE), std::nullopt},
    {"Digit", keysym(SDLK_1, SDL_SCANCODE_1), std::nullopt},
    {"LeftShift", keysym(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), std::nullopt},
    {"RightCtrl", keysym(SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL), std::nullopt},
    {"LeftAlt", keysym(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT), std::nullopt},
    {"AltGr", keysym(SDLK_MODE, SDL_SCANCODE_RALT, KMOD_MODE), std::nullopt},
    {"CapsLock", keysym(SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK), std::nullopt},
    {"NumLock", keysym(SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR), std::nullopt},
    {"DeadKey", keysym(SDLK_UNKNOWN, SDL_SCANCODE_RIGHTBRACKET), std::nullopt},
    {"CtrlDigit", keysym(SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL), std::nullopt},
    {"KeypadDigit", keysym(SDLK_KP_8, SDL_SCANCODE_KP_8), std::nullopt},
    // Left Alt with a key that types gives the key as the PC reports it; Super gives nothing.
    {"AltA", keysym(SDLK_a, SDL_SCANCODE_A, KMOD_LALT), keys::extended(30)},
    {"AltD", keysym(SDLK_d, SDL_SCANCODE_D, KMOD_LALT), keys::extended(32)},
    {"AltShiftOe", keysym(246, SDL_SCANCODE_SEMICOLON, KMOD_LALT | KMOD_LSHIFT),
     keys::extended(39)},
    {"AltSection", keysym(167, SDL_SCANCODE_GRAVE, KMOD_LALT), keys::extended(41)},
    {"AltOne", keysym(SDLK_1, SDL_SCANCODE_1, KMOD_LALT), keys::extended(2)},
    {"AltSpace", keysym(SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_LALT), keys::extended(57)},
    {"AltLessThan", keysym(SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, KMOD_LALT), keys::extended(86)},
    {"AltUp", keysym(SDLK_UP, SDL_SCANCODE_UP, KMOD_LALT), keys::extended(72)},
    {"AltEsc", keysym(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_LALT), KeyText("\x1b")},
    {"SuperD", keysym(SDLK_d, SDL_SCANCODE_D, KMOD_LGUI), std::nullopt},
    {"SuperEnter", keysym(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RGUI), std::nullopt},
    {"SuperUp", keysym(SDLK_UP, SDL_SCANCODE_UP, KMOD_LGUI), std::nullopt},
    // AltGr types its characters as text, also where the left Alt is reported beside it.
    {"AltGrTwo", keysym(SDLK_2, SDL_SCANCODE_2, KMOD_MODE), std::nullopt},
    {"AltGrSeven", keysym(SDLK_7, SDL_SCANCODE_7, KMOD_RALT), std::nullopt},
    {"AltGrWithLeftAlt", keysym(SDLK_8, SDL_SCANCODE_8, KMOD_LALT | KMOD_RALT), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyDown, testing::ValuesIn(kKeyDownCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Empties the translator: each take() hands out the next key, and an empty optional ends the loop.
// Only the text is kept, so tests that use this say nothing about places.
std::vector<KeyText> takeAll(KeyTranslator& translator) {
    std::vector<KeyText> keys;
    while (auto key = translator.take()) {
        keys.push_back(std::move(key->text));
    }
    return keys;
}

// Drains in the same way but keeps the place, so a comparison covers the scan code or its absence
// too.
std::vector<PlacedKey> takePlaced(KeyTranslator& translator) {
    std::vector<PlacedKey> keys;
    while (auto key = translator.take()) {
        keys.push_back(std::move(*key));
    }
    return keys;
}

// The a and the Ö come from their texts, the arrow and Enter from their key-downs, and Shift adds
// nothing. Ö arrives as the UTF-8 bytes C3 96 and leaves as 0x99, its code in code page 437.
TEST(KeyTranslator, KeepsTheOrderOfKeyDownsAndTexts) {
    KeyTranslator translator;
    translator.keyDown(keysym(SDLK_a, SDL_SCANCODE_A));
    translator.textInput("a");
    translator.keyDown(keysym(SDLK_UP, SDL_SCANCODE_UP));
    translator.keyDown(keysym(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT));
    translator.textInput("\xC3\x96");
    translator.keyDown(keysym(SDLK_RETURN, SDL_SCANCODE_RETURN));
    translator.endOfEvents();
    EXPECT_EQ(takeAll(translator), (std::vector<KeyText>{"a", keys::extended(72), "\x99", "\r"}));
    EXPECT_FALSE(translator.take());
}

// A keypad key gives either a character or a cursor movement, and its key-down does not tell
// which. With no text by endOfEvents, keypad 8 becomes scan code 72, the same as the up arrow.
TEST(KeyTranslator, KeypadKeyWithoutTextIsItsCursorKey) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        std::uint8_t scan_code;
    };
    const Case cases[] = {
        {SDL_SCANCODE_KP_8, SDLK_KP_8, 72}, {SDL_SCANCODE_KP_2, SDLK_KP_2, 80},
        {SDL_SCANCODE_KP_4, SDLK_KP_4, 75}, {SDL_SCANCODE_KP_6, SDLK_KP_6, 77},
        {SDL_SCANCODE_KP_7, SDLK_KP_7, 71}, {SDL_SCANCODE_KP_1, SDLK_KP_1, 79},
        {SDL_SCANCODE_KP_9, SDLK_KP_9, 73}, {SDL_SCANCODE_KP_3, SDLK_KP_3, 81},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 83},
    };
    for (const Case& c : cases) {
        // A new translator for each case, so no waiting key of one case can reach the next.
        KeyTranslator translator;
        translator.keyDown(keysym(c.sym, c.scancode));
        EXPECT_FALSE(translator.take()) << "settled only when no text can follow";
        translator.endOfEvents();
        EXPECT_EQ(takeAll(translator), std::vector<KeyText>{keys::extended(c.scan_code)})
            << c.scancode;
    }
}

TEST(KeyTranslator, KeypadKeyWithTextIsItsDigitOnly) {
    KeyTranslator translator;
    // SDL's idea of NumLock can be stale; the text decides.
    translator.keyDown(keysym(SDLK_KP_0, SDL_SCANCODE_KP_0));
    translator.textInput("0");
    translator.keyDown(keysym(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM));
    translator.textInput(",");
    translator.endOfEvents();
    EXPECT_EQ(takeAll(translator), (std::vector<KeyText>{"0", ","}));
}

// Four key-downs give three keys: both 8s get no text and come out as 72, the 2 takes its text,
// and the 5, without a text, has no cursor key and gives nothing. The text must go to the latest
// key-down, not to an 8 still waiting.
TEST(KeyTranslator, RepeatedKeypadKeysComeOutOncePerKeyDown) {
    KeyTranslator translator;
    translator.keyDown(keysym(SDLK_KP_8, SDL_SCANCODE_KP_8));
    translator.keyDown(keysym(SDLK_KP_8, SDL_SCANCODE_KP_8));
    translator.keyDown(keysym(SDLK_KP_2, SDL_SCANCODE_KP_2));
    translator.textInput("2");
    translator.keyDown(keysym(SDLK_KP_5, SDL_SCANCODE_KP_5));
    translator.endOfEvents();
    EXPECT_EQ(takeAll(translator),
              (std::vector<KeyText>{keys::extended(72), keys::extended(72), "2"}));
}

// Alt with D is the extended key 32 by its key-down, so the d that follows must be swallowed, or
// one press would count twice. Super with D gives no key, and its text is swallowed too. AltGr's
// text stays, and the plain d at the end shows that the swallowing does not outlast its key.
TEST(KeyTranslator, TheTextOfAnAltOrSuperKeyIsNoKeyOfItsOwn) {
    KeyTranslator translator;
    translator.keyDown(keysym(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT));
    translator.keyDown(keysym(SDLK_d, SDL_SCANCODE_D, KMOD_LALT));
    translator.textInput("d");
    translator.keyDown(keysym(SDLK_d, SDL_SCANCODE_D, KMOD_LGUI));
    translator.textInput("d");
    translator.keyDown(keysym(SDLK_2, SDL_SCANCODE_2, KMOD_MODE));
    translator.textInput("@");
    translator.keyDown(keysym(167, SDL_SCANCODE_GRAVE));
    translator.textInput("\xC2\xA7");  // §
    translator.keyDown(keysym(SDLK_d, SDL_SCANCODE_D));
    translator.textInput("d");
    translator.endOfEvents();
    EXPECT_EQ(takeAll(translator), (std::vector<KeyText>{keys::extended(32), "@", "\x15", "d"}));
}

// The place is the PC scan code of the key, whatever character it types: 30 for the key of A with
// a, A or the French q, and 39 for the semicolon key. Shift and CapsLock change the character but
// not the place.
TEST(KeyTranslator, ACharacterTypedByOneKeyAloneCarriesThePlaceOfThatKey) {
    KeyTranslator translator;
    translator.keyDown(keysym(SDLK_a, SDL_SCANCODE_A));
    translator.textInput("a");
    translator.keyDown(keysym(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT));
    translator.keyDown(keysym(SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT | KMOD_CAPS));
    translator.textInput("A");
    // Whatever the layout types there: the US layout's ; and the French layout's q.
    translator.keyDown(keysym(SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON));
    translator.textInput(";");
    translator.keyDown(keysym(SDLK_q, SDL_SCANCODE_A));
    translator.textInput("q");
    translator.endOfEvents();
    // The same translator is used again below, so endOfEvents ends a batch of events, not the
    // translator's use.
    EXPECT_EQ(takePlaced(translator),
              (std::vector<PlacedKey>{{"a", 30}, {"A", 30}, {";", 39}, {"q", 30}}));

    // AltGr's characters, keypad digits and Ctrl's keys come from no one key's own character.
    translator.keyDown(keysym(SDLK_s, SDL_SCANCODE_S, KMOD_RALT));
    translator.textInput("\xC3\x9F");  // ß
    translator.keyDown(keysym(SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NUM));
    translator.textInput("1");
    // Ctrl with A has no text here, so it must not lend its place to the next one: the d carries
    // 32, from its own key-down.
    translator.keyDown(keysym(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL));
    translator.keyDown(keysym(SDLK_d, SDL_SCANCODE_D));
    translator.textInput("d");
    translator.endOfEvents();
    EXPECT_EQ(takePlaced(translator),
              (std::vector<PlacedKey>{
                  {"\xE1", std::nullopt}, {"1", std::nullopt}, {"\x01", std::nullopt}, {"d", 32}}));
}

// A dead key marks the text after it as composed, and the mark outlives Shift's key-down in
// between. One text uses it up, so the s that follows has its place, 31, again.
TEST(KeyTranslator, ACharacterComposedAfterADeadKeyCarriesNoPlace) {
    KeyTranslator translator;
    // The dead diaeresis, Shift, then the key of A: Ä, as the key of A alone never types it.
    translator.keyDown(keysym(SDLK_UNKNOWN, SDL_SCANCODE_RIGHTBRACKET));
    translator.keyDown(keysym(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT));
    translator.keyDown(keysym(SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT));
    translator.textInput("\xC3\x84");
    translator.keyDown(keysym(SDLK_s, SDL_SCANCODE_S));
    translator.textInput("s");
    // A key the dead key does not compose with comes with the diaeresis (which code page 437
    // lacks); Enter leaves no dead key waiting.
    translator.keyDown(keysym(SDLK_UNKNOWN, SDL_SCANCODE_RIGHTBRACKET));
    translator.keyDown(keysym(SDLK_x, SDL_SCANCODE_X));
    // One text can hold several characters: the diaeresis is dropped and the x is kept, but
    // without a place, since a dead key came before it.
    translator.textInput("\xC2\xA8x");
    translator.keyDown(keysym(SDLK_UNKNOWN, SDL_SCANCODE_RIGHTBRACKET));
    translator.keyDown(keysym(SDLK_RETURN, SDL_SCANCODE_RETURN));
    // Were the dead key still waiting after Enter, this f would lose its place, 33.
    translator.keyDown(keysym(SDLK_f, SDL_SCANCODE_F));
    translator.textInput("f");
    translator.endOfEvents();
    EXPECT_EQ(takePlaced(translator), (std::vector<PlacedKey>{{"\x8E", std::nullopt},
                                                              {"s", 31},
                                                              {"x", std::nullopt},
                                                              {"\r", std::nullopt},
                                                              {"f", 33}}));
}

// The toggle needs Alt, left or right, together with either Enter key. Enter alone, Enter with
// Ctrl and Alt with a letter are the near misses that must not trigger it.
TEST(FullscreenToggle, IsAltWithEitherEnterOnly) {
    EXPECT_TRUE(isFullscreenToggle(keysym(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)));
    EXPECT_TRUE(isFullscreenToggle(keysym(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT)));
    EXPECT_TRUE(isFullscreenToggle(keysym(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_LALT)));
    EXPECT_FALSE(isFullscreenToggle(keysym(SDLK_RETURN, SDL_SCANCODE_RETURN)));
    EXPECT_FALSE(isFullscreenToggle(keysym(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL)));
    EXPECT_FALSE(isFullscreenToggle(keysym(SDLK_a, SDL_SCANCODE_A, KMOD_LALT)));
}

}  // namespace
}  // namespace sormilot
