/*
 * Checks that the _cp437 literal gives one byte per character, for Finnish letters, box drawing
 * and ASCII alike.
 */
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace sormilot {
namespace {

TEST(Cp437Literal, GivesTheCodesOfEveryCharacter) {
    EXPECT_EQ("Näppäilyjä: Ö å Å Ä ö"_cp437, "N\x84pp\x84ilyj\x84: \x99 \x86 \x8f \x8e \x94");
    EXPECT_EQ("░ ╔═╗ ▀"_cp437, "\xB0 \xC9\xCD\xBB \xDF");
    EXPECT_EQ("ASCII stays as it is ~!"_cp437, "ASCII stays as it is ~!");
    EXPECT_TRUE(""_cp437.empty());
}

TEST(Cp437Literal, KeepsBlanksAndLengthInCharacters) {
    // The ä is two bytes in UTF-8 but one here, so the size is 30 and not 31.
    EXPECT_EQ("   Vasemman käden reaktioaika:"_cp437.size(), 30u);
}

TEST(Cp437Literal, GoesStraightIntoAString) {
    const std::string name("Örkki"_cp437);
    EXPECT_EQ(name, "\x99rkki");
}

}  // namespace
}  // namespace sormilot
