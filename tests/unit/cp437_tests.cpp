/*
 * Checks, mostly at compile time, that the _cp437 literal turns UTF-8 source text into one code
 * page 437 byte per character.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace sormilot {
namespace {

static_assert("Näppäilyjä: Ö å Å Ä ö"_cp437 ==
              std::string_view("N\x84pp\x84ilyj\x84: \x99 \x86 \x8f \x8e \x94"));
static_assert(""_cp437.empty());
static_assert("ASCII stays as it is ~!"_cp437 == std::string_view("ASCII stays as it is ~!"));

TEST(Cp437Literal, KeepsBlanksAndLengthInCharacters) {
    // 3 blanks + 8 + 1 + 5 + 1 + 12 = 30; in UTF-8 the ä would make it 31 bytes.
    EXPECT_EQ("   Vasemman käden reaktioaika:"_cp437.size(), 30u);
}

}  // namespace
}  // namespace sormilot
