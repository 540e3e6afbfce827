// Builds the code page 437 glyph table from two PSF1 console fonts with Unicode tables.
// Usage: fontgen PRIMARY.psf.gz FALLBACK.psf.gz OUTPUT.cpp

#include <iconv.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphHeight = 16;
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

struct PsfFont {
    std::map<char32_t, Glyph> glyph_of;
};

std::vector<std::uint8_t> readGzip(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw std::runtime_error("cannot open " + path);
    }
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 4096> chunk{};
    int got = 0;
    while ((got = gzread(file, chunk.data(), chunk.size())) > 0) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    gzclose(file);
    if (got < 0) {
        throw std::runtime_error("cannot read " + path);
    }
    return bytes;
}

// PSF1: magic 36 04, mode, glyph height; 256 or 512 glyphs; then for each glyph its
// code points as little-endian 16-bit values ending in FFFF, sequences after FFFE skipped.
PsfFont parsePsf1(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readGzip(path);
    if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04) {
        throw std::runtime_error(path + " is not a PSF1 font");
    }
    const int mode = bytes[2];
    const int height = bytes[3];
    const std::size_t count = (mode & 0x01) ? 512 : 256;
    if (height != kGlyphHeight || (mode & 0x06) == 0) {
        throw std::runtime_error(path + " is not an 8x16 font with a Unicode table");
    }
    const std::size_t table = 4 + count * kGlyphHeight;
    if (bytes.size() < table) {
        throw std::runtime_error(path + " is truncated");
    }
    PsfFont font;
    std::size_t pos = table;
    for (std::size_t glyph = 0; glyph < count; ++glyph) {
        Glyph bitmap{};
        for (int row = 0; row < kGlyphHeight; ++row) {
            bitmap[row] = bytes[4 + glyph * kGlyphHeight + row];
        }
        bool in_sequence = false;
        while (pos + 1 < bytes.size()) {
            const unsigned value = bytes[pos] | (bytes[pos + 1] << 8);
            pos += 2;
            if (value == 0xFFFF) {
                break;
            }
            if (value == 0xFFFE) {
                in_sequence = true;
            } else if (!in_sequence) {
                font.glyph_of.emplace(static_cast<char32_t>(value), bitmap);
            }
        }
    }
    return font;
}

// Codes 1-31 and 127 are drawn as the classic symbols; iconv knows them only as controls.
char32_t symbolOf(int code) {
    static constexpr std::array<char32_t, 32> kLow = {
        0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
        0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
        0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    };
    if (code < 32) {
        return kLow[code];
    }
    return 0x2302;  // 127
}

char32_t unicodeOf(int code) {
    if (code < 32 || code == 127) {
        return symbolOf(code);
    }
    if (code < 127) {
        return static_cast<char32_t>(code);
    }
    iconv_t converter = iconv_open("UTF-32LE", "IBM437");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv does not know IBM437");
    }
    char in = static_cast<char>(code);
    std::array<unsigned char, 4> out{};
    char* in_ptr = &in;
    char* out_ptr = reinterpret_cast<char*>(out.data());
    std::size_t in_left = 1;
    std::size_t out_left = out.size();
    const std::size_t result = iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || out_left != 0) {
        throw std::runtime_error("iconv cannot convert code " + std::to_string(code));
    }
    return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
}

// The primary font's look-alike where it lacks the exact character.
std::optional<char32_t> substituteOf(char32_t character) {
    switch (character) {
        case 0x25BA:
            return 0x25B6;  // ► as ▶
        case 0x25C4:
            return 0x25C0;  // ◄ as ◀
        default:
            return std::nullopt;
    }
}

Glyph glyphFor(int code, const PsfFont& primary, const PsfFont& fallback) {
    const char32_t character = unicodeOf(code);
    if (auto found = primary.glyph_of.find(character); found != primary.glyph_of.end()) {
        return found->second;
    }
    if (auto substitute = substituteOf(character)) {
        if (auto found = primary.glyph_of.find(*substitute); found != primary.glyph_of.end()) {
            return found->second;
        }
    }
    if (auto found = fallback.glyph_of.find(character); found != fallback.glyph_of.end()) {
        return found->second;
    }
    throw std::runtime_error("no glyph for code " + std::to_string(code));
}

void writeTable(const std::string& path, const std::array<Glyph, 256>& glyphs) {
    std::ofstream out(path);
    out << "// Generated by tools/fontgen from the console fonts; do not edit.\n"
           "#include \"platform/font.h\"\n\n"
           "namespace sormilot {\n\n"
           "const std::array<Glyph, 256>& cp437Glyphs() {\n"
           "    static const std::array<Glyph, 256> kGlyphs = {{\n";
    for (const Glyph& glyph : glyphs) {
        out << "        {{";
        for (int row = 0; row < kGlyphHeight; ++row) {
            out << (row ? ", " : "") << static_cast<int>(glyph[row]);
        }
        out << "}},\n";
    }
    out << "    }};\n    return kGlyphs;\n}\n\n}  // namespace sormilot\n";
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fontgen PRIMARY.psf.gz FALLBACK.psf.gz OUTPUT.cpp\n");
        return 2;
    }
    try {
        const PsfFont primary = parsePsf1(argv[1]);
        const PsfFont fallback = parsePsf1(argv[2]);
        std::array<Glyph, 256> glyphs{};
        for (int code = 0; code < 256; ++code) {
            glyphs[code] = glyphFor(code, primary, fallback);
        }
        writeTable(argv[3], glyphs);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fontgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
