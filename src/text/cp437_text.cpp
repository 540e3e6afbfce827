/*
 * Converts text between UTF-8 and code page 437 bytes through one shared table. Towards the code
 * page, each character is decoded and then searched for in the table; the other way, the byte is
 * itself the table index. Only the first direction can lose characters.
 */
#include "text/cp437_text.h"

#include "text/cp437_table.h"

namespace sormilot {

namespace {

// Lies above the last Unicode character, 0x10FFFF, so it cannot be mistaken for a decoded one.
constexpr char32_t kMalformed = 0xFFFFFFFF;

// Decodes the character that starts at `at` and moves past it; a malformed byte is skipped alone.
char32_t nextCharacter(std::string_view utf8, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(utf8[at++]);
    int continuation_count = 0;
    char32_t character = 0;
    if (lead < 0x80) {
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        continuation_count = 1;
        character = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        continuation_count = 2;
        character = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        continuation_count = 3;
        character = lead & 0x07;
    } else {
        return kMalformed;
    }
    for (int i = 0; i < continuation_count; ++i) {
        // The byte is tested before it is taken, so one that does not continue the sequence starts
        // the next character: C3 41 gives kMalformed, then A.
        if (at >= utf8.size() || (static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80) {
            return kMalformed;
        }
        // Each continuation byte adds six bits: C3 A4 starts with 3 and becomes 0xC0 | 0x24 =
        // 0xE4.
        character = (character << 6) | (static_cast<unsigned char>(utf8[at++]) & 0x3F);
    }
    return character;
}

void appendUtf8(std::string& utf8, char32_t character) {
    if (character < 0x80) {
        utf8 += static_cast<char>(character);
    } else if (character < 0x800) {
        utf8 += static_cast<char>(0xC0 | (character >> 6));
        utf8 += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        utf8 += static_cast<char>(0xE0 | (character >> 12));
        utf8 += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (character & 0x3F));
    }
}

}  // namespace

std::optional<std::uint8_t> cp437FromUnicode(char32_t character) {
    // 0x7F stays out of this shortcut because code 127 stands for a picture, not for the control
    // character.
    if (character >= 0x20 && character < 0x7F) {
        return static_cast<std::uint8_t>(character);
    }
    // The pictures of codes 1-31 and 127 as well: a keyboard that types one of them, such as
    // the Finnish layout's § and ¶, gives its code.
    for (std::size_t code = 1; code < kCp437Characters.size(); ++code) {
        if (kCp437Characters[code] == character) {
            return static_cast<std::uint8_t>(code);
        }
    }
    return std::nullopt;
}

std::string cp437FromUtf8(std::string_view utf8) {
    std::string codes;
    std::size_t at = 0;
    while (at < utf8.size()) {
        // nextCharacter takes at least one byte even when it fails, so the loop ends.
        if (const auto code = cp437FromUnicode(nextCharacter(utf8, at))) {
            codes += static_cast<char>(*code);
        }
    }
    return codes;
}

std::string utf8FromCp437(std::string_view cp437) {
    std::string utf8;
    for (const char byte : cp437) {
        // Without the cast, bytes from 128 up would be negative where char is signed and index
        // outside the table.
        appendUtf8(utf8, kCp437Characters[static_cast<unsigned char>(byte)]);
    }
    return utf8;
}

}  // namespace sormilot
