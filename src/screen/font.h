#pragma once

#include <array>
#include <cstdint>

namespace sormilot {

inline constexpr int kGlyphWidth_px = 8;
inline constexpr int kGlyphHeight_px = 16;

// One row per byte, the leftmost pixel in the highest bit.
using Glyph = std::array<std::uint8_t, kGlyphHeight_px>;

// The 8 x 16 glyphs of all 256 code page 437 codes (generated at build time).
const std::array<Glyph, 256>& cp437Glyphs();

}  // namespace sormilot
