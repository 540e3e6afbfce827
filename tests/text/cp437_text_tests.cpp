#include "text/cp437_text.h"

#include <gtest/gtest.h>

#include <string>

namespace sormilot {
namespace {

TEST(Cp437Text, ThePicturesOfTheLowCodesGiveTheirCodes) {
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
