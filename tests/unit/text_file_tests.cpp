/*
 * Pins down byte for byte how text files are read and written. The reader hands out single bytes,
 * can step back over the last one and stops for good at byte 26. The writer ends lines with CR LF
 * and may hold bytes back until it is closed or destroyed. Failures must arrive as a FileError
 * with the expected reason, and /dev/full is used to make writes fail.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_directory.h"

namespace sormilot {
namespace {

using Reason = FileError::Reason;

// The loop tests the optional and not the byte in it, so a zero byte does not end the reading.
std::string readAll(TextFileReader& reader) {
    std::string bytes;
    while (const auto byte = reader.readByte()) {
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

// Only a FileError is caught; another exception passes through to GoogleTest, which fails the
// test.
template <typename Action>
void expectFileError(Reason reason, Action action) {
    try {
        action();
        ADD_FAILURE() << "no FileError thrown";
    } catch (const FileError& error) {
        EXPECT_EQ(error.reason(), reason) << error.what();
    }
}

class TextFileTest : public ::testing::Test {
  protected:
    TempDirectory dir_;
};

TEST_F(TextFileTest, MissingFileIsNotFound) {
    expectFileError(Reason::NotFound, [&] { TextFileReader reader(dir_.file("sormilot.top")); });
    expectFileError(Reason::NotFound, [&] { TextFileReader reader(dir_.file("no/such.top")); });
}

TEST_F(TextFileTest, ReadingADirectoryIsAnIoError) {
    // Opening and reading share one action, so the error may come from either step.
    expectFileError(Reason::Io, [&] {
        TextFileReader reader(dir_.path());
        reader.readByte();
    });
}

TEST_F(TextFileTest, ReaderGivesEveryByteUnsignedThenStaysAtTheEnd) {
    std::string all;
    for (int code = 0; code < 256; ++code) {
        // Byte 26 would end the reading early; the other 255 values include 0, CR, LF and 255,
        // which a text mode or a signed char could spoil.
        if (code != 26) {
            all.push_back(static_cast<char>(code));
        }
    }
    TextFileReader reader(dir_.writeFile("all", all));
    EXPECT_EQ(readAll(reader), all);
    EXPECT_FALSE(reader.readByte());
    EXPECT_FALSE(reader.readByte());
}

TEST_F(TextFileTest, ByteTwentySixEndsTheFileForGood) {
    // The literal is split because \x takes in every hex digit that follows, and c and e are hex
    // digits. The 8 counts both marks: 2 + 1 + 2 + 1 + 2.
    TextFileReader reader(dir_.writeFile("mark", std::string("ab\x1a"
                                                             "cd\x1a"
                                                             "ef",
                                                             8)));
    EXPECT_EQ(readAll(reader), "ab");
    EXPECT_FALSE(reader.readByte());
    // Stepping back at the mark must not open the way to the "cd" behind it.
    reader.putBack();
    EXPECT_FALSE(reader.readByte());
}

TEST_F(TextFileTest, PutBackRereadsTheByteJustRead) {
    TextFileReader reader(dir_.writeFile("abc", "abc"));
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

TEST_F(TextFileTest, WriterEndsEveryLineWithCrLf) {
    TextFileWriter writer(dir_.file("out"));
    writer.writeLine(" 28900 ");
    writer.writeLine("Matti \x84\x94\x99\x8e");
    writer.writeLine("");
    writer.close();
    EXPECT_EQ(dir_.readFile("out"), " 28900 \r\nMatti \x84\x94\x99\x8e\r\n\r\n");
}

TEST_F(TextFileTest, WriterEmptiesALongerFile) {
    dir_.writeFile("out", std::string(500, 'x'));
    TextFileWriter writer(dir_.file("out"));
    // The old 500 bytes are gone as soon as the writer opens, before a line is written.
    EXPECT_EQ(dir_.readFile("out"), "");
    writer.writeLine("new");
    writer.close();
    EXPECT_EQ(dir_.readFile("out"), "new\r\n");
}

TEST_F(TextFileTest, CloseTwiceDoesNothingAndWritingAfterCloseFails) {
    TextFileWriter writer(dir_.file("out"));
    writer.writeLine("a");
    writer.close();
    writer.close();
    expectFileError(Reason::Io, [&] { writer.writeLine("b"); });
    EXPECT_EQ(dir_.readFile("out"), "a\r\n");
}

TEST_F(TextFileTest, DestructorWritesOutWhatIsPending) {
    {
        // The inner block destroys the writer before the file is read back.
        TextFileWriter writer(dir_.file("out"));
        writer.writeLine("kept");
    }
    EXPECT_EQ(dir_.readFile("out"), "kept\r\n");
}

TEST_F(TextFileTest, WriterThatCannotCreateFails) {
    expectFileError(Reason::Io, [&] { TextFileWriter writer(dir_.file("no/such.top")); });
    expectFileError(Reason::Io, [&] { TextFileWriter writer(dir_.path()); });
}

// /dev/full accepts the open and refuses every byte that reaches it.
class FullDiskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists("/dev/full")) {
            GTEST_SKIP() << "no /dev/full";
        }
    }
};

TEST_F(FullDiskTest, PendingBytesFailAtClose) {
    TextFileWriter writer("/dev/full");
    writer.writeLine(" 0 ");
    // The short line still sits in the buffer, so writeLine succeeds and the error first shows
    // here.
    expectFileError(Reason::Io, [&] { writer.close(); });
    writer.close();  // the failed close still closed the file
}

TEST_F(FullDiskTest, ALineLargerThanTheBufferFailsAtOnce) {
    TextFileWriter writer("/dev/full");
    // 1 << 20 is 1,048,576 bytes, too many to wait in the buffer, so writeLine itself meets the
    // error.
    expectFileError(Reason::Io, [&] { writer.writeLine(std::string(1 << 20, 'x')); });
}

TEST_F(FullDiskTest, DestructorDoesNotThrow) {
    // Destructors are noexcept by default, so an exception leaving one would end the whole test
    // program.
    EXPECT_NO_THROW({
        TextFileWriter writer("/dev/full");
        writer.writeLine("lost");
    });
}

}  // namespace
}  // namespace sormilot
