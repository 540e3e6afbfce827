#pragma once

#include <array>
#include <cstdint>

namespace sormilot {

// The standard 16-colour VGA palette as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kPaletteRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The palette indices that the screens name.
namespace colours {
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kBrown = 6;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
}  // namespace colours

}  // namespace sormilot
