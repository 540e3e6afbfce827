/*
 * Checks the byte-wise reader that the field functions read from, using small files in memory.
 * Bytes come out one at a time until the end of the file or byte 26, the last one can be put back,
 * and going past the size limit throws. The end is a lasting state: neither further reads nor
 * putBack bring another byte.
 */
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_file.h"

namespace sormilot {
namespace {

std::string readAll(TextFileReader& reader) {
    std::string bytes;
    // The loop asks whether a byte came, not what its value is, so byte 0 does not stop it.
    while (const auto byte = reader.readByte()) {
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

TEST(TextFileReader, GivesEveryByteUnsignedAcrossReadsThenStaysAtTheEnd) {
    std::string all;
    for (int code = 0; code < 256; ++code) {
        if (code != 26) {
            all.push_back(static_cast<char>(code));
        }
    }
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        TextFileReader reader(memoryFile(all, chunk));
        EXPECT_EQ(readAll(reader), all) << chunk;
        EXPECT_FALSE(reader.readByte());
        EXPECT_FALSE(reader.readByte());
    }
}

TEST(TextFileReader, ByteTwentySixEndsTheFileForGood) {
    // The length 8 counts both bytes 26. The literal is split because c and e would otherwise
    // count as further digits of the hex escapes.
    TextFileReader reader(
        memoryFile(std::string("ab\x1a"
                               "cd\x1a"
                               "ef",
                               8)));
    EXPECT_EQ(readAll(reader), "ab");
    EXPECT_FALSE(reader.readByte());
    reader.putBack();
    EXPECT_FALSE(reader.readByte());
}

TEST(TextFileReader, PutBackRereadsTheByteJustRead) {
    TextFileReader reader(memoryFile("abc"));
    reader.putBack();  // nothing read yet: no effect
    EXPECT_EQ(reader.readByte(), 'a');
    reader.putBack();
    reader.putBack();  // still only the one byte
    EXPECT_EQ(reader.readByte(), 'a');
    EXPECT_EQ(reader.readByte(), 'b');
    reader.putBack();
    EXPECT_EQ(readAll(reader), "bc");
    reader.putBack();  // the last read was the end
    EXPECT_FALSE(reader.readByte());
}

TEST(TextFileReader, StopsAtTheByteLimitButNotAtAFileOfExactlyThatSize) {
    TextFileReader exact(memoryFile("12345"), 5);
    EXPECT_EQ(readAll(exact), "12345");

    // The first five reads have to pass outside the try block: the limit shows with the sixth
    // byte, not when the file is opened.
    TextFileReader longer(memoryFile("123456"), 5);
    for (int i = 0; i < 5; ++i) {
        longer.readByte();
    }
    try {
        longer.readByte();
        ADD_FAILURE() << "no FileError thrown";
    } catch (const FileError& error) {
        EXPECT_EQ(error.reason(), FileError::Reason::TooLarge);
    }
}

}  // namespace
}  // namespace sormilot
