/*
 * Translates the page's two kinds of input into key texts. A keydown is compared with the plain
 * control keys, then Ctrl+letter, then the named extended keys and the function keys, and gives
 * nothing when none fits. Text input is converted to code page 437 and split into one key text per
 * code. The two paths must not overlap: a printable key answered by the keydown path as well would
 * be entered twice.
 */
#include "platform/web/web_key_translation.h"

#include <array>
#include <utility>

#include "platform/cp437_text.h"

namespace sormilot {

namespace {

// The browser names a key by what it does, so NumLock has already decided between a keypad
// digit (text input) and its cursor key (named here).
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 10> kExtendedKeys = {{
    {"ArrowUp", keys::kScanUp},
    {"ArrowDown", keys::kScanDown},
    {"ArrowLeft", keys::kScanLeft},
    {"ArrowRight", keys::kScanRight},
    {"Home", keys::kScanHome},
    {"End", keys::kScanEnd},
    {"PageUp", keys::kScanPageUp},
    {"PageDown", keys::kScanPageDown},
    {"Insert", keys::kScanInsert},
    {"Delete", keys::kScanDelete},
}};

// Takes "F" and one or two characters, which must be digits, so number stays below 100. A name
// such as "Fn" fails at the digit check, while "F0" and "F13" pass it and end at the last return.
std::optional<std::uint8_t> functionKeyScanCode(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') {
        return std::nullopt;
    }
    int number = 0;
    for (char digit : key.substr(1)) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        number = number * 10 + (digit - '0');
    }
    // F1 to F10 have consecutive scan codes, so F3 gives kScanF1 + 2; F11 and F12 lie outside that
    // run and have constants of their own.
    if (number >= 1 && number <= 10) {
        return static_cast<std::uint8_t>(keys::kScanF1 + number - 1);
    }
    if (number == 11) {
        return keys::kScanF11;
    }
    if (number == 12) {
        return keys::kScanF12;
    }
    return std::nullopt;
}

// Folds capitals to small letters, so that Shift or Caps Lock makes no difference to a Ctrl key.
// Longer names such as "Home" are refused by their size.
std::optional<char> asciiLetter(std::string_view key) {
    if (key.size() != 1) {
        return std::nullopt;
    }
    const char letter = key[0];
    if (letter >= 'a' && letter <= 'z') {
        return letter;
    }
    if (letter >= 'A' && letter <= 'Z') {
        return static_cast<char>(letter - 'A' + 'a');
    }
    return std::nullopt;
}

}  // namespace

std::optional<KeyText> keyTextForKeyDown(const BrowserKeyDown& key) {
    if (key.key == "Enter") {
        return keys::plain(keys::kEnter);
    }
    if (key.key == "Escape") {
        return keys::plain(keys::kEsc);
    }
    if (key.key == "Backspace") {
        return keys::plain(keys::kBackspace);
    }
    if (key.key == "Tab") {
        return keys::plain(keys::kTab);
    }
    // Ctrl with Alt is AltGr on some systems, which types a character instead.
    if (key.ctrl && !key.alt) {
        // Letters become the control codes 1 to 26: Ctrl+C gives 'c' - 'a' + 1 = 3. Ctrl with
        // another key falls through, so Ctrl+Home gives the same text as Home.
        if (const auto letter = asciiLetter(key.key)) {
            return keys::plain(static_cast<std::uint8_t>(*letter - 'a' + 1));
        }
    }
    for (const auto& [name, scan_code] : kExtendedKeys) {
        if (key.key == name) {
            return keys::extended(scan_code);
        }
    }
    if (const auto scan_code = functionKeyScanCode(key.key)) {
        return keys::extended(*scan_code);
    }
    return std::nullopt;
}

std::vector<KeyText> keyTextsForTextInput(std::string_view utf8) {
    std::vector<KeyText> texts;
    // Where char is signed, codes above 127 are negative here; the cast brings them back to 128 to
    // 255.
    for (char code : cp437FromUtf8(utf8)) {
        texts.push_back(keys::plain(static_cast<std::uint8_t>(code)));
    }
    return texts;
}

}  // namespace sormilot
