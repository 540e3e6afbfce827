#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace sormilot {

// One key of the keyboard's typing block by each name it goes by: its USB HID usage, which is
// SDL's scancode; the browser's `code`, which names it by where it lies on a US keyboard; and
// the scan code a PC reports for it, which an extended key text carries.
struct PhysicalKey {
    int usb_usage;
    std::string_view code;
    std::uint8_t pc_scan_code;
};

// The keys that type text: letters, digits, punctuation, space, and the key of < and >.
std::span<const PhysicalKey> typingKeys();

std::optional<std::uint8_t> pcScanCodeOfUsbUsage(int usb_usage);
std::optional<std::uint8_t> pcScanCodeOfCode(std::string_view code);
// The typing key at a PC scan code's place, by which a backend asks its layout what the key
// types; the key of 43 is the one a US keyboard calls Backslash.
const PhysicalKey* typingKeyAt(std::uint8_t pc_scan_code);

}  // namespace sormilot
