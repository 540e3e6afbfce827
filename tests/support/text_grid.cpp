/*
 * Reads characters back from pixels. The method cell turns one glyph-sized block into a bitmap and
 * looks it up in a reversed font table; text, line and reads all build on it, cell by cell. The
 * table is made once, on first use, while the pixels are read afresh at each call.
 */
#include "support/text_grid.h"

#include <map>

#include "screen/font.h"

namespace sormilot {

namespace {

// Glyph bitmaps back to codes; where codes share a glyph, printable ASCII wins.
const std::map<Glyph, std::uint8_t>& codeOfGlyph() {
    static const std::map<Glyph, std::uint8_t> kCodes = [] {
        std::map<Glyph, std::uint8_t> codes;
        const auto& glyphs = cp437Glyphs();
        // emplace keeps the first code given for a bitmap, so the order of these loops decides who
        // wins: if 0 and 32 are both blank, the cell reads as 32.
        for (int code = 32; code < 127; ++code) {
            codes.emplace(glyphs[code], static_cast<std::uint8_t>(code));
        }
        for (int code = 128; code < 256; ++code) {
            codes.emplace(glyphs[code], static_cast<std::uint8_t>(code));
        }
        for (int code = 0; code < 32; ++code) {
            codes.emplace(glyphs[code], static_cast<std::uint8_t>(code));
        }
        codes.emplace(glyphs[127], std::uint8_t{127});
        return codes;
    }();
    return kCodes;
}

}  // namespace

TextGrid::Cell TextGrid::cell(int row, int col) const {
    Glyph bitmap{};
    int ink = 0;
    bool one_colour = true;
    for (int dy = 0; dy < kGlyphHeight_px; ++dy) {
        for (int dx = 0; dx < kGlyphWidth_px; ++dx) {
            const int colour =
                framebuffer_.at((col - 1) * kGlyphWidth_px + dx, (row - 1) * kGlyphHeight_px + dy);
            if (colour == 0) {
                continue;
            }
            // An ink of 0 means no lit pixel so far. A second colour makes the cell unreadable
            // even where the shape is a glyph.
            if (ink != 0 && colour != ink) {
                one_colour = false;
            }
            ink = colour;
            // The leftmost pixel is the highest bit: dx = 0 sets 0x80 and dx = 2 sets 0x20.
            bitmap[dy] |= static_cast<std::uint8_t>(0x80 >> dx);
        }
    }
    const auto found = codeOfGlyph().find(bitmap);
    if (!one_colour || found == codeOfGlyph().end()) {
        return {kUnreadable, ink, false};
    }
    return {found->second, ink, true};
}

std::string TextGrid::text(int row, int col, int length) const {
    std::string result;
    for (int c = col; c < col + length && c <= kTextCols; ++c) {
        result.push_back(static_cast<char>(code(row, c)));
    }
    return result;
}

std::string TextGrid::line(int row) const {
    std::string result = text(row, 1, kTextCols);
    // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole string goes.
    result.erase(result.find_last_not_of(' ') + 1);
    return result;
}

bool TextGrid::reads(int row, int col, std::string_view expected, int colour) const {
    // Stops text that would run off the grid before a cell there is read: with 80 columns, 3
    // characters from column 79 would end at 81.
    if (col + static_cast<int>(expected.size()) - 1 > kTextCols) {
        return false;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Cell seen = cell(row, col + static_cast<int>(i));
        // An unreadable cell carries the code of ?, so without the readable test it would match an
        // expected question mark.
        if (!seen.readable || seen.code != static_cast<std::uint8_t>(expected[i]) ||
            (expected[i] != ' ' && seen.colour != colour)) {
            return false;
        }
    }
    return true;
}

}  // namespace sormilot
