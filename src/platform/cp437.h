/*
 * Turns a UTF-8 string literal into code page 437 bytes while the program compiles. The literal
 * becomes a template argument, length() walks it once to size the array, and Encoded walks it
 * again, passing each decoded character through codeOf(). The view handed back points into a
 * static array, so it stays valid for the whole run.
 */
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace sormilot {

namespace cp437_detail {

// A plain string literal cannot be a template argument, but a class with a public array can. N
// includes the terminating zero.
template <std::size_t N>
struct Utf8Text {
    char bytes[N]{};
    constexpr Utf8Text(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            bytes[i] = text[i];
        }
    }
};

// The letters the program's texts use beyond ASCII; any other character fails to compile.
constexpr unsigned char codeOf(char32_t character) {
    switch (character) {
        case U'ä':
            return 0x84;
        case U'å':
            return 0x86;
        case U'Ä':
            return 0x8E;
        case U'Å':
            return 0x8F;
        case U'ö':
            return 0x94;
        case U'Ö':
            return 0x99;
        case U'é':
            return 0x82;
        case U'ü':
            return 0x81;
        case U'Ü':
            return 0x9A;
        default:
            if (character < 0x80) {
                return static_cast<unsigned char>(character);
            }
            // A throw reached during constant evaluation is a compile error.
            throw "character without a code page 437 code in a text literal";
    }
}

// Decodes one UTF-8 sequence at `pos`, moving `pos` past it.
template <std::size_t N>
constexpr char32_t decode(const Utf8Text<N>& text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text.bytes[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    if ((lead & 0xE0) != 0xC0) {
        throw "only one- and two-byte UTF-8 characters are supported";
    }
    const auto tail = static_cast<unsigned char>(text.bytes[pos++]);
    // For "ä", the bytes C3 A4 give (0x03 << 6) | 0x24 = 0xE4, which codeOf() turns into 0x84.
    return static_cast<char32_t>(((lead & 0x1F) << 6) | (tail & 0x3F));
}

template <std::size_t N>
constexpr std::size_t length(const Utf8Text<N>& text) {
    std::size_t count = 0;
    // Stops before the terminating zero: "ä" has N = 3, so one pass moves pos to 2 and the count
    // is 1.
    for (std::size_t pos = 0; pos + 1 < N; ++count) {
        decode(text, pos);
    }
    return count;
}

template <Utf8Text Text>
struct Encoded {
    static constexpr std::size_t kLength = length(Text);
    static constexpr std::array<char, kLength + 1> kBytes = [] {
        std::array<char, kLength + 1> bytes{};
        std::size_t pos = 0;
        for (std::size_t i = 0; i < kLength; ++i) {
            bytes[i] = static_cast<char>(codeOf(decode(Text, pos)));
        }
        return bytes;
    }();
};

}  // namespace cp437_detail

// A text written in UTF-8 in the source, as its code page 437 bytes: "käden"_cp437.
template <cp437_detail::Utf8Text Text>
constexpr std::string_view operator""_cp437() {
    using Encoded = cp437_detail::Encoded<Text>;
    return std::string_view(Encoded::kBytes.data(), Encoded::kLength);
}

}  // namespace sormilot
