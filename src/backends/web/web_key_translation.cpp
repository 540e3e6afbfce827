#include "backends/web/web_key_translation.h"

#include <array>
#include <utility>

#include "text/cp437_text.h"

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

// The PC keyboard's scan codes of the keys that type text, which it reports with Alt; the
// browser names each key by where it lies on a US keyboard.
std::optional<std::uint8_t> pcScanCode(std::string_view code) {
    static constexpr std::uint8_t kLetters[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
        return kLetters[code[3] - 'A'];
    }
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
        return static_cast<std::uint8_t>(code[5] == '0' ? 11 : 2 + (code[5] - '1'));
    }
    static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 14> kOthers = {{
        {"Minus", 12},
        {"Equal", 13},
        {"BracketLeft", 26},
        {"BracketRight", 27},
        {"Semicolon", 39},
        {"Quote", 40},
        {"Backquote", 41},  // the Finnish layout's section sign
        {"Backslash", 43},
        {"IntlHash", 43},
        {"Comma", 51},
        {"Period", 52},
        {"Slash", 53},
        {"Space", 57},
        {"IntlBackslash", 86},  // the key of < and >
    }};
    for (const auto& [name, scan_code] : kOthers) {
        if (code == name) {
            return scan_code;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<KeyText> keyTextForKeyDown(const BrowserKeyDown& key) {
    if (key.meta) {
        return std::nullopt;
    }
    if (key.alt && !key.ctrl) {
        if (const auto scan_code = pcScanCode(key.code)) {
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
    for (char code : cp437FromUtf8(utf8)) {
        texts.push_back(keys::plain(static_cast<std::uint8_t>(code)));
    }
    return texts;
}

}  // namespace sormilot
