// The code page 437 texts against the C library's own converter, which MinGW's and emscripten's
// lack.

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>

#include "text/cp437_text.h"

namespace sormilot {
namespace {

// The system's own converter decodes one code page 437 byte to UTF-8.
std::string utf8OfCode(iconv_t converter, std::uint8_t code) {
    char in[1] = {static_cast<char>(code)};
    char out[8] = {};
    char* in_at = in;
    char* out_at = out;
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out;
    if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
        return {};
    }
    return std::string(out, out_at);
}

TEST(Cp437Text, EveryPrintableCodeGoesToItsCharacterAndBack) {
    iconv_t converter = iconv_open("UTF-8", "IBM437");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    for (int code = 0x20; code <= 0xFF; ++code) {
        if (code == 0x7F) {
            continue;
        }
        const std::string utf8 = utf8OfCode(converter, static_cast<std::uint8_t>(code));
        ASSERT_FALSE(utf8.empty()) << code;
        const std::string byte(1, static_cast<char>(code));
        EXPECT_EQ(cp437FromUtf8(utf8), byte) << code;
        EXPECT_EQ(utf8FromCp437(byte), utf8) << code;
    }
    iconv_close(converter);
}

}  // namespace
}  // namespace sormilot
