/*
 * Tests conversion between UTF-8 and code page 437 in both directions. The printable codes are
 * compared with iconv as an independent reference, the low codes are checked by a round trip, and
 * input without a code must vanish without taking its neighbours along.
 */
#include "platform/cp437_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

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
    // A failed conversion gives an empty string, which the calling test rejects. On success iconv
    // has moved out_at past the last byte written, so it marks the end of the result.
    if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
        return {};
    }
    return std::string(out, out_at);
}

TEST(Cp437Text, EveryPrintableCodeGoesToItsCharacterAndBack) {
    iconv_t converter = iconv_open("UTF-8", "IBM437");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    for (int code = 0x20; code <= 0xFF; ++code) {
        // iconv treats 0x7F as the DEL control character, while the converter under test pairs it
        // with ⌂; the next test covers it.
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

TEST(Cp437Text, ThePicturesOfTheLowCodesGiveTheirCodes) {
    // Runs 1 to 31, jumps to 0x7F, then reaches 0x80 and stops. The codes between are covered
    // above.
    for (int code = 1; code <= 0x7F; code = code == 31 ? 0x7F : code + 1) {
        const std::string byte(1, static_cast<char>(code));
        EXPECT_EQ(cp437FromUtf8(utf8FromCp437(byte)), byte) << code;
    }
    EXPECT_EQ(cp437FromUtf8("\u00A7\u00B6\u2302"), "\x15\x14\x7F");  // § ¶ ⌂, as typed
}

TEST(Cp437Text, DropsWhatHasNoCode) {
    EXPECT_EQ(cp437FromUtf8("\x7F\x01\t"), "");        // control characters
    EXPECT_EQ(cp437FromUtf8("\xE2\x82\xAC"), "");      // €
    EXPECT_EQ(cp437FromUtf8("\xF0\x9F\x98\x80"), "");  // an emoji, four bytes
    // The literal is split because b is a hex digit and would otherwise join the \xC3 escape. The
    // b must survive although it follows an unfinished sequence.
    EXPECT_EQ(cp437FromUtf8("a\xC3"
                            "b"),
              "ab");  // a lead byte cut short
    EXPECT_EQ(cp437FromUtf8("\xB6\xFF"
                            "c"),
              "c");                        // stray bytes
    EXPECT_EQ(cp437FromUtf8("\xC3"), "");  // cut short at the end
}

}  // namespace
}  // namespace sormilot
