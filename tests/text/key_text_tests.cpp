#include "text/key_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace sormilot {
namespace {

TEST(TextInput, GivesOneKeyPerCharacterWithACode) {
    using Keys = std::vector<KeyText>;
    EXPECT_EQ(keyTextsForTextInput("a"), Keys{"a"});
    EXPECT_EQ(keyTextsForTextInput("A"), Keys{"A"});
    EXPECT_EQ(keyTextsForTextInput(" "), Keys{" "});
    EXPECT_EQ(keyTextsForTextInput("\xC3\xA4"), Keys{"\x84"});  // ä
    EXPECT_EQ(keyTextsForTextInput("\xC3\xB6"), Keys{"\x94"});  // ö
    EXPECT_EQ(keyTextsForTextInput("\xC3\x96"), Keys{"\x99"});  // Ö
    EXPECT_EQ(keyTextsForTextInput("\xC3\x84"), Keys{"\x8E"});  // Ä
    // A composed text of several characters keeps their order; € has no code and is dropped.
    EXPECT_EQ(keyTextsForTextInput("\xC3\xA5x\xE2\x82\xAC"
                                   "b"),
              (Keys{"\x86", "x", "b"}));
    EXPECT_EQ(keyTextsForTextInput("\u00fc\u00c5"), (Keys{"\x81", "\x8f"}));  // a dead key's ü, Å
    EXPECT_EQ(keyTextsForTextInput(""), Keys{});
    // The Finnish layout's § and ¶ are codes 21 and 20; AltGr's characters are text as well.
    EXPECT_EQ(keyTextsForTextInput("\xC2\xA7\xC2\xB6"), (Keys{"\x15", "\x14"}));
    EXPECT_EQ(keyTextsForTextInput("@\xC2\xA3$\x7B[]}\\~|"),
              (Keys{"@", "\x9C", "$", "{", "[", "]", "}", "\\", "~", "|"}));
}

}  // namespace
}  // namespace sormilot
