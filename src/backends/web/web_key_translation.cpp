/*
 * Turns what the browser reports of a key into the game's key texts, along two separate paths. A
 * keydown runs through an ordered series of tests where the first match wins and no match gives
 * nothing. A typed text is split from the code of its key and becomes a list of keys that may
 * carry a place. No state is kept between calls.
 */
#include "backends/web/web_key_translation.h"

#include <array>
#include <utility>

#include "backends/common/physical_keys.h"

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

// The scan code of a key named F and its number.
std::optional<std::uint8_t> functionKeyScanCodeOf(std::string_view key) {
    // The size bounds leave one or two digits, so the number stays below 100 and a bare "F" never
    // reaches the loop: "F12" gives 1, then 1 * 10 + 2 = 12.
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
    return keys::functionKeyScanCode(number);
}

std::optional<char> asciiLetter(std::string_view key) {
    // The text is UTF-8, so this drops named keys and also a letter outside ASCII, which takes
    // more than one byte.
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
    if (key.meta) {
        return std::nullopt;
    }
    // Stands before the named keys, so the physical key decides here, whatever `key` says. A key
    // without a scan code falls through to the tests below as if Alt were up.
    if (key.alt && !key.ctrl) {
        if (const auto scan_code = pcScanCodeOfCode(key.code)) {
            return keys::extended(*scan_code);
        }
    }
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
        if (const auto letter = asciiLetter(key.key)) {
            // Letters count from 1: Ctrl+A gives 1, Ctrl+C 3 and Ctrl+Z 26, the same with Shift or
            // Caps Lock, as asciiLetter lowers the case.
            return keys::plain(static_cast<std::uint8_t>(*letter - 'a' + 1));
        }
    }
    for (const auto& [name, scan_code] : kExtendedKeys) {
        if (key.key == name) {
            return keys::extended(scan_code);
        }
    }
    if (const auto scan_code = functionKeyScanCodeOf(key.key)) {
        return keys::extended(*scan_code);
    }
    return std::nullopt;
}

std::vector<PlacedKey> keysOfTypedText(std::string_view text_and_code) {
    // The last line feed is the separator, so one inside the typed text stays text. Without any,
    // the whole input is text and the code must be set empty by hand, since npos + 1 wraps round
    // to 0.
    const std::size_t split = text_and_code.rfind('\n');
    const std::string_view text = text_and_code.substr(0, split);
    const std::string_view code =
        split == std::string_view::npos ? std::string_view{} : text_and_code.substr(split + 1);
    const std::vector<KeyText> texts = keyTextsForTextInput(text);
    // One code can place only one key, so a text that yields several gives them all no place.
    const std::optional<std::uint8_t> place =
        texts.size() == 1 ? pcScanCodeOfCode(code) : std::nullopt;
    std::vector<PlacedKey> keys;
    keys.reserve(texts.size());
    for (const KeyText& typed : texts) {
        keys.push_back({typed, place});
    }
    return keys;
}

}  // namespace sormilot
