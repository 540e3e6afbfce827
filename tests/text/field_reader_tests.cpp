/*
 * Checks how single fields are read out of files held in memory, and how far each read moves on. A
 * case wraps its bytes in a TextFileReader, calls readNumberField or readTextField, and compares
 * the value and often, through restOf, the bytes left unread. The reads share the reader's
 * position, so they have to be made in the order of the fields. Failures come as FileError and are
 * compared by their reason. The list cases write with NumberText and read back, which ties writer
 * and reader together.
 */
#include "text/field_reader.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/memory_file.h"
#include "text/number_text.h"

namespace sormilot {
namespace {

using namespace std::string_literals;
using Reason = FileError::Reason;

std::string restOf(TextFileReader& reader) {
    std::string bytes;
    while (const auto byte = reader.readByte()) {
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

// Does one read that is expected to throw and gives the reason. If nothing is thrown, the test is
// marked as failed and Io is returned just to have a value; the callers expect Overflow or
// EndOfFile, so their comparison fails too.
Reason failureOf(TextFileReader& reader, bool number) {
    try {
        number ? static_cast<void>(readNumberField(reader))
               : static_cast<void>(readTextField(reader));
    } catch (const FileError& error) {
        return error.reason();
    }
    ADD_FAILURE() << "the read did not fail";
    return Reason::Io;
}

class FieldReaderTest : public ::testing::Test {};

struct ValueCase {
    std::string field;
    float value;
};

TEST_F(FieldReaderTest, NumberValues) {
    const float max = std::numeric_limits<float>::max();
    // The value comes from the usable start of the field: 12abc gives 12, 1Ex5 gives 1 because no
    // digit follows the E, and Matti gives 0 without failing. D works as an exponent letter like
    // E, and tabs and line feeds between digits are skipped, so the digits 1, 2 and 3 with those
    // between them make 123.
    const std::vector<ValueCase> cases = {
        {"25900", 25900},
        {"-1500", -1500},
        {"+7", 7},
        {".5", 0.5f},
        {"5.", 5},
        {"1E3", 1000},
        {"1e3", 1000},
        {"1D3", 1000},
        {"1d-2", 0.01f},
        {"2.5E+2", 250},
        {"-1.5d1", -15},
        {"12abc", 12},
        {"1.2.3", 1.2f},
        {"1E", 1},
        {"1E+", 1},
        {"1Ex5", 1},
        {"1E5E3", 1e5f},
        {"--5", 0},
        {".", 0},
        {"-", 0},
        {"Matti", 0},
        {"0x1A", 0},
        {"inf", 0},
        {"nan", 0},
        {"\t1\t2\n3", 123},
        {"16777217", 16777216},
        {"3.4028235E+38", max},
        {"1.4E-45", std::numeric_limits<float>::denorm_min()},
        {"1E-50", 0},
        {"-1E-50", 0},
        {"0E99999999999999999999", 0},
        {"1" + std::string(40, '0') + "E-40", 1},
        {"." + std::string(60, '0') + "1E60", 0.1f},
    };
    for (const ValueCase& c : cases) {
        TextFileReader reader(memoryFile(c.field + "\r\n"));
        EXPECT_EQ(readNumberField(reader), c.value) << c.field;
        EXPECT_EQ(restOf(reader), "") << c.field;
    }
}

TEST_F(FieldReaderTest, NumbersBeyondTheFloatRangeOverflow) {
    // The range is judged on the finished value, not on its parts: sixty zeros after the point and
    // then 1E100 make 1E-61 times 1E100, or 1E39, which is too large, while the same digits with
    // E60 give 0.1 above.
    for (const std::string& field :
         {"3.4028236E+38"s, "1E39"s, "-1D39"s, "1" + std::string(39, '0'),
          "1E99999999999999999999"s, "." + std::string(60, '0') + "1E100"}) {
        TextFileReader reader(memoryFile(" " + field + " \r\n"));
        EXPECT_EQ(failureOf(reader, true), Reason::Overflow) << field;
    }
}

struct Field {
    bool is_number;
    float number;
    std::string text;
};

Field number(float value) {
    return {true, value, ""};
}
Field text(std::string value) {
    return {false, 0, std::move(value)};
}

struct SequenceCase {
    const char* name;
    std::string bytes;
    std::vector<Field> fields;
    std::string rest;  // what the reads leave unread
};

// GoogleTest finds this function by its name and prints the short case name in place of the raw
// bytes, which hold control characters.
void PrintTo(const SequenceCase& c, std::ostream* out) {
    *out << c.name;
}

class FieldSequenceTest : public FieldReaderTest,
                          public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(FieldSequenceTest, ReadsFieldsAndConsumesTheirEnds) {
    const SequenceCase& c = GetParam();
    TextFileReader reader(memoryFile(c.bytes));
    for (const Field& field : c.fields) {
        if (field.is_number) {
            EXPECT_EQ(readNumberField(reader), field.number);
        } else {
            EXPECT_EQ(readTextField(reader), field.text);
        }
    }
    EXPECT_EQ(restOf(reader), c.rest);
}

// A number ends at a blank, a comma, a CR or the end of the file, and blanks after it are consumed
// together with one comma, CR or CR LF that follows. In BlanksThenLfIsPutBack the LF after the two
// blanks is no such end, so it stays for the next read.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FieldSequenceTest,
    ::testing::Values(SequenceCase{"ScoreThenName",
                                   " 25900 \r\nMatti\r\n 0 \r\n",
                                   {number(25900), text("Matti")},
                                   " 0 \r\n"},
                      SequenceCase{"LettersOnlyLine", "Matti\r\nX", {number(0)}, "X"},
                      SequenceCase{"Comma", "12,34\r\nX", {number(12), number(34)}, "X"},
                      SequenceCase{
                          "BlanksAroundComma", " 12 , 34 \r\nX", {number(12), number(34)}, "X"},
                      SequenceCase{"BlanksBetween", "12   34\r\n", {number(12), number(34)}, ""},
                      SequenceCase{"CrWithoutLf", "12\rX", {number(12)}, "X"},
                      SequenceCase{"BlanksThenCrWithoutLf", "12  \rX", {number(12)}, "X"},
                      SequenceCase{"BlanksThenLfIsPutBack", "12  \nX", {number(12)}, "\nX"},
                      SequenceCase{"EmptyLine", "\r\n 5 \r\n", {number(0), number(5)}, ""},
                      SequenceCase{"EndOfFile", " 7", {number(7)}, ""},
                      SequenceCase{"ByteTwentySix", "12\x1a 34", {number(12)}, ""},
                      SequenceCase{"LfThenCrEndsTheField", "12\n\r34\r\n", {number(12)}, "34\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike in a number, a blank does not end a plain text: inner blanks stay and those at both ends
// go. An LF vanishes together with one CR right after it. In a, LF, LF, CR, CR, b the second LF
// takes the first CR, so the second CR ends the field and b is left.
INSTANTIATE_TEST_SUITE_P(
    PlainTexts, FieldSequenceTest,
    ::testing::Values(
        SequenceCase{"BlanksAround", "  Matti  \r\nX", {text("Matti")}, "X"},
        SequenceCase{"EmptyLine", "\r\nX", {text("")}, "X"},
        SequenceCase{"BlanksInsideStay",
                     " Matti  Meik\x84l\x84inen \r\n",
                     {text("Matti  Meik\x84l\x84inen")},
                     ""},
        SequenceCase{"LeadingTabsGoTrailingTabStays", "\t \tNimi\t \r\n", {text("Nimi\t")}, ""},
        SequenceCase{
            "CommaCutsAName", "Matti, Jr\r\n 5 \r\n", {text("Matti"), number(0), number(5)}, ""},
        SequenceCase{"LoneLfDropped", "Ma\ntti\r\nX", {text("Matti")}, "X"},
        SequenceCase{"LfCrDropped", "Ma\n\rtti\r\nX", {text("Matti")}, "X"},
        SequenceCase{"OnlyTheCrRightAfterAnLf", "a\n\n\r\rb", {text("a")}, "b"},
        SequenceCase{"CrWithoutLf", "Matti\rX", {text("Matti")}, "X"},
        SequenceCase{"EndOfFile", "Matti", {text("Matti")}, ""},
        SequenceCase{"ByteTwentySix",
                     "Mat\x1a"
                     "ti",
                     {text("Mat")},
                     ""},
        SequenceCase{"QuoteInsideIsPlain", "Ma\"tti\"\r\n", {text("Ma\"tti\"")}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A quote as the first byte after the blanks keeps commas and line ends inside the text until the
// next quote. Behind the closing quote, blanks and one comma or CR LF are consumed, but another
// byte is put back and starts the next field, as the c of cd does.
INSTANTIATE_TEST_SUITE_P(
    QuotedTexts, FieldSequenceTest,
    ::testing::Values(
        SequenceCase{"CommasAndLineEndsInside", "\"a, b\r\nc\"\r\nX", {text("a, b\r\nc")}, "X"},
        SequenceCase{"BlanksInsideKept", "  \" a \"  ,X", {text(" a ")}, "X"},
        SequenceCase{"LfInsideKept", "\"a\nb\"\r\n", {text("a\nb")}, ""},
        SequenceCase{"Empty", "\"\"\r\nX", {text("")}, "X"},
        SequenceCase{"OtherByteAfterIsPutBack", "\"ab\"cd\r\n", {text("ab"), text("cd")}, ""},
        SequenceCase{"UnmatchedTakesTheRest", "\"Matti\r\n 0 \r\n", {text("Matti\r\n 0 \r\n")}, ""},
        SequenceCase{"ByteTwentySixEndsIt",
                     "\"ab\x1a"
                     "cd\"",
                     {text("ab")},
                     ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldReaderTest, EndOfFileBeforeAFieldFails) {
    for (const std::string& bytes : {""s, "   "s, "\x1a 12"s, "  \x1a x"s}) {
        for (const bool number : {true, false}) {
            TextFileReader reader(memoryFile(bytes));
            EXPECT_EQ(failureOf(reader, number), Reason::EndOfFile)
                << '"' << bytes << "\" as " << (number ? "number" : "text");
        }
    }
}

TEST_F(FieldReaderTest, LastLineWithoutCrLfIsReadThenTheFileEnds) {
    TextFileReader reader(memoryFile(" 25900 \r\nMatti"));
    EXPECT_EQ(readNumberField(reader), 25900);
    EXPECT_EQ(readTextField(reader), "Matti");
    EXPECT_EQ(failureOf(reader, true), Reason::EndOfFile);
}

TEST_F(FieldReaderTest, LongFieldsReadToTheirEnd) {
    const std::string long_name(200000, 'x');
    const std::string too_long(kFieldByteLimit + 100, 'y');
    // SIZE_MAX lifts the reader's own byte limit, so the field limit alone is at work. The
    // 200000-byte name must come back whole; of the longer one, the 100 bytes past kFieldByteLimit
    // are read and dropped, otherwise the third read would give them and not Next.
    TextFileReader reader(memoryFile(long_name + "\r\n" + too_long + "\r\nNext\r\n"), SIZE_MAX);
    EXPECT_EQ(readTextField(reader), long_name);
    EXPECT_EQ(readTextField(reader), too_long.substr(0, kFieldByteLimit));
    EXPECT_EQ(readTextField(reader), "Next");
}

struct Entry {
    float score;
    std::string name;
};

// Builds the list format: the score as NumberText writes it, CR LF, the name without quotes, CR
// LF. Names go out as they are, so one with a comma in it would not read back the same.
std::string listBytes(const std::vector<Entry>& entries) {
    std::string bytes;
    for (const Entry& entry : entries) {
        bytes += NumberText(entry.score) + "\r\n" + entry.name + "\r\n";
    }
    return bytes;
}

TEST_F(FieldReaderTest, EmptyListFileIsSeventyBytesAndReadsBack) {
    const std::string bytes = listBytes(std::vector<Entry>(10, Entry{0, ""}));
    std::string expected;
    // A score of 0 is written as blank, 0, blank, so an entry takes 3 + 2 + 0 + 2 = 7 bytes and
    // ten entries take 70.
    for (int place = 0; place < 10; ++place) {
        expected += "\x20\x30\x20\r\n\r\n";
    }
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(expected.size(), 70u);
    TextFileReader reader(memoryFile(bytes));
    for (int place = 0; place < 10; ++place) {
        EXPECT_EQ(readNumberField(reader), 0);
        EXPECT_EQ(readTextField(reader), "");
    }
    EXPECT_EQ(failureOf(reader, true), Reason::EndOfFile);
}

TEST_F(FieldReaderTest, ListFileRoundTrip) {
    EXPECT_EQ(listBytes({{28900, "Matti"}}),
              "\x20\x32\x38\x39\x30\x30\x20\x0d\x0a\x4d\x61\x74\x74\x69\x0d\x0a");

    // Names of digits or with a sign must stay text, and a quote inside must stay plain. The
    // second name is split into two literals because its b would otherwise count as a further
    // digit of the hex escape before it.
    const std::vector<Entry> written = {
        {9999999, "Matti"},
        {1234567,
         "\x8e\x84nt\x94 \x99"
         "berg"},
        {28900, "  Liisa  "},
        {17600, "a \"quote\" inside"},
        {1000, "1234"},
        {5, "-5"},
        {0, ""},
        {0, "Nimi\t"},
        {-1500, "Ville-Veikko"},
        {0, "0123456789abcdef"},
    };
    std::vector<Entry> expected = written;
    expected[2].name = "Liisa";  // a name loses the blanks around it
    TextFileReader reader(memoryFile(listBytes(written)));
    for (const Entry& entry : expected) {
        EXPECT_EQ(readNumberField(reader), entry.score);
        EXPECT_EQ(readTextField(reader), entry.name);
    }
    EXPECT_EQ(failureOf(reader, false), Reason::EndOfFile);
}

}  // namespace
}  // namespace sormilot
