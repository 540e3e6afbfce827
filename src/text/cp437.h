#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "text/cp437_table.h"

namespace sormilot {

namespace cp437_detail {

template <std::size_t N>
struct Utf8Text {
    char bytes[N]{};
    // Implicit, as the literal operator's template argument is made from the string literal.
    constexpr Utf8Text(const char (&text)[N]) {  // NOLINT(google-explicit-constructor)
        for (std::size_t i = 0; i < N; ++i) {
            bytes[i] = text[i];
        }
    }
};

// ASCII stays as it is; any other character without a code fails to compile.
constexpr unsigned char codeOf(char32_t character) {
    if (character < 0x80) {
        return static_cast<unsigned char>(character);
    }
    for (std::size_t code = 0x80; code < kCp437Characters.size(); ++code) {
        if (kCp437Characters[code] == character) {
            return static_cast<unsigned char>(code);
        }
    }
    throw "character without a code page 437 code in a text literal";
}

// Decodes one UTF-8 sequence of up to three bytes at `pos`, moving `pos` past it.
template <std::size_t N>
constexpr char32_t decode(const Utf8Text<N>& text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text.bytes[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    int tail_count = 0;
    char32_t character = 0;
    if ((lead & 0xE0) == 0xC0) {
        tail_count = 1;
        character = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        tail_count = 2;
        character = lead & 0x0F;
    } else {
        throw "a text literal holds a character beyond code page 437";
    }
    for (int i = 0; i < tail_count; ++i) {
        character = (character << 6) | (static_cast<unsigned char>(text.bytes[pos++]) & 0x3F);
    }
    return character;
}

template <std::size_t N>
constexpr std::size_t length(const Utf8Text<N>& text) {
    std::size_t count = 0;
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
    static constexpr std::string_view kView{kBytes.data(), kLength};
};

}  // namespace cp437_detail

// A text written in UTF-8 in the source, as its code page 437 bytes: "käden"_cp437.
template <cp437_detail::Utf8Text Text>
constexpr const std::string_view& operator""_cp437() {
    return cp437_detail::Encoded<Text>::kView;
}

}  // namespace sormilot
