/*
 * Describes keyboard layouts for tests and converts between a key's place, the character it gives
 * and its code page 437 byte. The row texts are decoded from UTF-8 and matched with the key rows
 * of the typing code, and the other lookups build on that one. A separate reader takes the labels
 * off the drawn keyboard, to be compared with those a layout should show.
 */
#include "support/keyboard_layouts.h"

#include "support/text_grid.h"
#include "text/cp437.h"
#include "text/cp437_text.h"
#include "typing/key_labels.h"

namespace sormilot::support {

namespace {

// The characters of a UTF-8 text of two-byte characters at most, as the layouts' are.
std::u32string decoded(std::string_view utf8) {
    std::u32string characters;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            characters += lead;
            at += 1;
        } else {
            // Joins five bits of the first byte with six of the second: å is C3 A5, giving 0xC0 +
            // 0x25 = 0xE5. The text must end on a whole character, as the second byte is read
            // without asking whether it is there.
            characters += static_cast<char32_t>(((lead & 0x1F) << 6) |
                                                (static_cast<unsigned char>(utf8[at + 1]) & 0x3F));
            at += 2;
        }
    }
    return characters;
}

// The order top, home, bottom must match that of the key rows, because the lookup pairs the two by
// index.
std::array<std::u32string, 3> rowsOf(const TestLayout& layout) {
    return {decoded(layout.top), decoded(layout.home), decoded(layout.bottom)};
}

}  // namespace

std::string TestLayout::name() const {
    return variant.empty() ? std::string(layout) : std::string(variant);
}

void PrintTo(const TestLayout& layout, std::ostream* out) {
    *out << layout.name();
}

// The typed rows are UTF-8 and hold unshifted characters, while the labels are code page 437
// bytes. A blank in a typed row marks a key that gives no character.
const std::array<TestLayout, 6> kTestLayouts = {{
    {"fi", "", "qwertyuiopå", "asdfghjklöä", "zxcvbnm,.", "QWERTYUIOPÅ"_cp437, "ASDFGHJKLÖÄ"_cp437,
     "ZXCVBNM,."},
    {"se", "", "qwertyuiopå", "asdfghjklöä", "zxcvbnm,.", "QWERTYUIOPÅ"_cp437, "ASDFGHJKLÖÄ"_cp437,
     "ZXCVBNM,."},
    {"us", "", "qwertyuiop[", "asdfghjkl;'", "zxcvbnm,.", "QWERTYUIOP[", "ASDFGHJKL;'",
     "ZXCVBNM,."},
    {"de", "", "qwertzuiopü", "asdfghjklöä", "yxcvbnm,.", "QWERTZUIOPÜ"_cp437, "ASDFGHJKLÖÄ"_cp437,
     "YXCVBNM,."},
    // The key right of P is the dead circumflex, which keeps the Finnish label (on Windows, its
    // sign); code page 437 has no capital Ù.
    {"fr", "", "azertyuiop ", "qsdfghjklmù", "wxcvbn,;:", "AZERTYUIOPÅ"_cp437, "QSDFGHJKLMù"_cp437,
     "WXCVBN,;:", "AZERTYUIOP^"},
    {"us", "dvorak", "',.pyfgcrl/", "aoeuidhtns-", ";qjkxbmwv", "',.PYFGCRL/", "AOEUIDHTNS-",
     ";QJKXBMWV"},
}};

// Finds the row whose span holds the place, then counts from the row's first place: two past it in
// "qwertyuiopå" is "e". Places outside the three rows and blanks both give nothing.
std::optional<char32_t> characterAt(const TestLayout& layout, std::uint8_t place) {
    const std::array<std::u32string, 3> rows = rowsOf(layout);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t first = kKeyRows.at(r).first_place;
        if (place >= first && place < first + rows[r].size()) {
            const char32_t character = rows[r][place - first];
            return character == U' ' ? std::nullopt : std::optional(character);
        }
    }
    return std::nullopt;
}

ScriptedLayout::Characters charactersOf(const TestLayout& layout) {
    ScriptedLayout::Characters characters;
    for (int place = 0; place < 60; ++place) {
        // Places without a character are left out of the map rather than stored as blanks.
        if (const auto character = characterAt(layout, static_cast<std::uint8_t>(place))) {
            characters[static_cast<std::uint8_t>(place)] = *character;
        }
    }
    return characters;
}

// The place is kept even when the key has no character or code page 437 lacks it; the text is then
// empty.
PlacedKey keyAt(const TestLayout& layout, std::uint8_t place) {
    const std::optional<char32_t> character = characterAt(layout, place);
    const std::optional<std::uint8_t> code =
        character ? cp437FromUnicode(*character) : std::nullopt;
    return {code ? KeyText(1, static_cast<char>(*code)) : KeyText{}, place};
}

std::optional<std::uint8_t> placeOf(const TestLayout& layout, char32_t character) {
    for (int place = 0; place < 60; ++place) {
        // An empty result never equals a character, so asking for a blank finds no place. The
        // lowest place wins, and capitals are not found because the rows hold small letters.
        if (characterAt(layout, static_cast<std::uint8_t>(place)) == character) {
            return static_cast<std::uint8_t>(place);
        }
    }
    return std::nullopt;
}

std::string shownLabels(const Framebuffer& framebuffer, int text_row) {
    const TextGrid grid(framebuffer);
    std::string labels;
    for (const KeyRow& row : kKeyRows) {
        if (row.text_row == text_row) {
            // The Finnish labels serve only to count the keys, whatever layout is on show. Labels
            // stand 4 columns apart, so the third is read at the first column + 8. A text row
            // without keys gives an empty string.
            for (std::size_t i = 0; i < row.finnish_labels.size(); ++i) {
                labels +=
                    static_cast<char>(grid.code(text_row, row.first_col + 4 * static_cast<int>(i)));
            }
        }
    }
    return labels;
}

}  // namespace sormilot::support
