/*
 * Finds a typing key by one of its names, searching a single constant table from the top. Two
 * lookups turn a USB usage or a browser code into the PC scan code, and the third goes back from a
 * scan code to the whole row. The table lives as long as the program and is never changed, so
 * spans, string views and pointers into it stay valid.
 */
#include "backends/common/physical_keys.h"

#include <array>

namespace sormilot {

namespace {

// In the order of the USB usages.
constexpr std::array<PhysicalKey, 50> kTypingKeys = {{
    {4, "KeyA", 30},          {5, "KeyB", 48},
    {6, "KeyC", 46},          {7, "KeyD", 32},
    {8, "KeyE", 18},          {9, "KeyF", 33},
    {10, "KeyG", 34},         {11, "KeyH", 35},
    {12, "KeyI", 23},         {13, "KeyJ", 36},
    {14, "KeyK", 37},         {15, "KeyL", 38},
    {16, "KeyM", 50},         {17, "KeyN", 49},
    {18, "KeyO", 24},         {19, "KeyP", 25},
    {20, "KeyQ", 16},         {21, "KeyR", 19},
    {22, "KeyS", 31},         {23, "KeyT", 20},
    {24, "KeyU", 22},         {25, "KeyV", 47},
    {26, "KeyW", 17},         {27, "KeyX", 45},
    {28, "KeyY", 21},         {29, "KeyZ", 44},
    {30, "Digit1", 2},        {31, "Digit2", 3},
    {32, "Digit3", 4},        {33, "Digit4", 5},
    {34, "Digit5", 6},        {35, "Digit6", 7},
    {36, "Digit7", 8},        {37, "Digit8", 9},
    {38, "Digit9", 10},       {39, "Digit0", 11},
    {44, "Space", 57},        {45, "Minus", 12},
    {46, "Equal", 13},        {47, "BracketLeft", 26},
    {48, "BracketRight", 27}, {49, "Backslash", 43},
    {50, "IntlHash", 43},  // the same key, as some ISO keyboards give it
    {51, "Semicolon", 39},    {52, "Quote", 40},
    {53, "Backquote", 41},  // the Finnish layout's section sign
    {54, "Comma", 51},        {55, "Period", 52},
    {56, "Slash", 53},        {100, "IntlBackslash", 86},  // the key of < and >
}};

}  // namespace

std::span<const PhysicalKey> typingKeys() {
    return kTypingKeys;
}

// Usage 20 finds the KeyQ row and gives 16. Usages without a row, such as 40 to 43 between Digit0
// and Space, give nothing.
std::optional<std::uint8_t> pcScanCodeOfUsbUsage(int usb_usage) {
    for (const PhysicalKey& key : kTypingKeys) {
        if (key.usb_usage == usb_usage) {
            return key.pc_scan_code;
        }
    }
    return std::nullopt;
}

// The match is exact, case included: "KeyQ" gives 16, "keyq" nothing.
std::optional<std::uint8_t> pcScanCodeOfCode(std::string_view code) {
    for (const PhysicalKey& key : kTypingKeys) {
        if (key.code == code) {
            return key.pc_scan_code;
        }
    }
    return std::nullopt;
}

// Scan code 43 stands in two rows, and the search stops at the first, so the order of the table
// decides that Backslash is returned and IntlHash never is. A code without a row, such as 1, gives
// null.
const PhysicalKey* typingKeyAt(std::uint8_t pc_scan_code) {
    for (const PhysicalKey& key : kTypingKeys) {
        if (key.pc_scan_code == pc_scan_code) {
            return &key;
        }
    }
    return nullptr;
}

}  // namespace sormilot
