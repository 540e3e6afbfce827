#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sormilot {

// What one keyboard poll returns: empty, one code page 437 byte, or 0 and a scan code.
using KeyText = std::string;

// A key text and, for a character that one key typed alone (with Shift or without, no dead key
// before it), the place of that key: its PC scan code, the same whatever the layout types there.
struct PlacedKey {
    KeyText text;
    std::optional<std::uint8_t> place;

    bool operator==(const PlacedKey&) const = default;
};

namespace keys {

inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kEnter = 13;
inline constexpr char kEsc = 27;

inline KeyText plain(std::uint8_t code) {
    return KeyText{static_cast<char>(code)};
}
inline KeyText extended(std::uint8_t scan_code) {
    return KeyText{'\0', static_cast<char>(scan_code)};
}

inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanPageUp = 73;
inline constexpr std::uint8_t kScanPageDown = 81;
inline constexpr std::uint8_t kScanInsert = 82;
inline constexpr std::uint8_t kScanDelete = 83;
inline constexpr std::uint8_t kScanF1 = 59;  // F1-F10 are 59-68
inline constexpr std::uint8_t kScanF11 = 133;
inline constexpr std::uint8_t kScanF12 = 134;

// The scan code of the function key F`number`; the PC keyboard has F1 to F12.
std::optional<std::uint8_t> functionKeyScanCode(int number);

}  // namespace keys

// One key text per character of a key's text input that has a code page 437 code, in order.
std::vector<KeyText> keyTextsForTextInput(std::string_view utf8);

}  // namespace sormilot
