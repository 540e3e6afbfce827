#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sormilot {

// The code page 437 code of a character the code page shows, its pictures of codes 1-31 and
// 127 included; nothing when the code page has none. Control characters have none.
std::optional<std::uint8_t> cp437FromUnicode(char32_t character);

// UTF-8 text as code page 437 bytes; characters without a code and malformed bytes are dropped.
std::string cp437FromUtf8(std::string_view utf8);

// Code page 437 bytes as the UTF-8 text of the characters they show.
std::string utf8FromCp437(std::string_view cp437);

}  // namespace sormilot
