/*
 * Pins down the exact text that NumberText gives a float, and checks that readNumberField turns
 * texts back into numbers. Pairs of value and text run through expectTexts; they show at most
 * seven significant digits, a blank or a minus in front, a blank behind and no zero before the
 * point. The whole-number test goes both ways: it writes the values from wholeNumberSample into
 * one file in memory and reads them back in the same order.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "support/memory_file.h"
#include "text/field_reader.h"
#include "text/text_file.h"

namespace sormilot {
namespace {

struct TextCase {
    float value;
    const char* text;
};

void expectTexts(const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) {
        EXPECT_EQ(NumberText(c.value), c.text) << "value " << c.value;
    }
}

TEST(NumberText, WorkedValues) {
    // Below 1 the plain form has room for seven places after the point: .0001234 just fits, while
    // .00001234 would need eight and becomes 1.234E-05.
    expectTexts({
        {0, " 0 "},
        {5, " 5 "},
        {59, " 59 "},
        {100, " 100 "},
        {28900, " 28900 "},
        {0.5f, " .5 "},
        {0.05f, " .05 "},
        {0.523f, " .523 "},
        {1.25f, " 1.25 "},
        {59.99f, " 59.99 "},
        {1.0f / 3, " .3333333 "},
        {2.0f / 3, " .6666667 "},
        {0.0001234f, " .0001234 "},
        {0.00001234f, " 1.234E-05 "},
        {0.1234567f, " .1234567 "},
        {0.01234567f, " 1.234567E-02 "},
        {123.4567f, " 123.4567 "},
        {1234567, " 1234567 "},
        {10000000, " 1E+07 "},
        {12345678, " 1.234568E+07 "},
        {-3, "-3 "},
        {-1500, "-1500 "},
    });
}

TEST(NumberText, FormLimits) {
    // 9999999 is the largest whole number in plain form. 10000001 rounds to 1.000000 times ten to
    // the seventh and loses its closing zeros. Minus zero gets no sign.
    expectTexts({
        {9999999, " 9999999 "},
        {10000001, " 1E+07 "},
        {0.0000001f, " .0000001 "},
        {0.00000015f, " 1.5E-07 "},
        {0.1f, " .1 "},
        {-0.0f, " 0 "},
    });
}

TEST(NumberText, Extremes) {
    expectTexts({
        {1E-10f, " 1E-10 "},
        {3.4E+38f, " 3.4E+38 "},
        {std::numeric_limits<float>::max(), " 3.402823E+38 "},
        {std::numeric_limits<float>::min(), " 1.175494E-38 "},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
        {-std::numeric_limits<float>::max(), "-3.402823E+38 "},
        {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45 "},
        {-1E-10f, "-1E-10 "},
        {-0.5f, "-.5 "},
    });
}

// Nothing the game shows can be non-finite, but the text must still be a defined one.
TEST(NumberText, NonFiniteValuesHaveTextsThatReadBackAsZero) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    expectTexts({
        {kInf, " INF "},
        {-kInf, "-INF "},
        {std::numeric_limits<float>::quiet_NaN(), " NAN "},
        {-std::numeric_limits<float>::quiet_NaN(), " NAN "},
        {std::numeric_limits<float>::signaling_NaN(), " NAN "},
    });
    TextFileReader reader(memoryFile(NumberText(kInf) + "\r\n" + NumberText(-kInf) + "\r\n"));
    EXPECT_EQ(readNumberField(reader), 0);
    EXPECT_EQ(readNumberField(reader), 0);
}

// The 8th digit of the exact expansion decides, half up, with no earlier rounding.
TEST(NumberText, RoundsTheExactExpansionHalfUp) {
    // 12345685 lies exactly halfway between two seven-digit values. Rounding to the even digit
    // would give 1.234568E+07, so this case tells the two rules apart.
    expectTexts({
        {12345685, " 1.234569E+07 "},
        {12345665, " 1.234567E+07 "},
        {1234566.5f, " 1234567 "},
        {1234567.5f, " 1234568 "},
        {-1234566.5f, "-1234567 "},
        // Exactly 14.91625499725341796875: a rounding to 8 or 9 digits first would carry.
        {14.916254997253418f, " 14.91625 "},
    });
}

TEST(NumberText, CarryOutOfSevenNinesAddsADigit) {
    // The form has to be chosen after the rounding. 9.999999747E-05 becomes 1E-04 when the eighth
    // digit carries, and as .0001 it fits the plain form, for which its seven nines would have
    // been too long.
    expectTexts({
        {0.01f, " .01 "},                     // .009999999776...
        {9.999999747378752e-05f, " .0001 "},  // the carry brings it into fixed form
        {9.999999974752427e-07f, " .000001 "},
        {99999997952.0f, " 1E+11 "},
        {9.999999680285692e+37f, " 1E+38 "},
        {-9.999999680285692e+37f, "-1E+38 "},
    });
}

// Whole numbers of up to 7 digits: all boundaries, every number below 10000, the top
// 10000, and a seeded sample of the rest.
std::vector<float> wholeNumberSample() {
    std::vector<float> values;
    for (int n = 0; n < 10000; ++n) {
        values.push_back(static_cast<float>(n));
    }
    for (int n = 9990000; n <= 9999999; ++n) {
        values.push_back(static_cast<float>(n));
    }
    for (int power = 10; power <= 1000000; power *= 10) {
        for (int n : {power - 1, power, power + 1}) {
            values.push_back(static_cast<float>(n));
        }
    }
    // The seed fixes the generator's numbers, but how the distribution maps them is left to the
    // standard library, so the sample may differ between platforms.
    std::mt19937 generator(20240);
    std::uniform_int_distribution<int> any_number(0, 9999999);
    for (int i = 0; i < 10000; ++i) {
        values.push_back(static_cast<float>(any_number(generator)));
    }
    return values;
}

TEST(NumberText, WholeNumbersReadBackExactly) {
    const std::vector<float> values = wholeNumberSample();
    std::string bytes;
    for (float value : values) {
        bytes += NumberText(value) + "\r\n" + NumberText(-value) + "\r\n";
    }
    TextFileReader reader(memoryFile(bytes));
    for (float value : values) {
        // A float holds whole numbers up to 16777216 exactly, so plain equality is right here.
        // ASSERT stops at the first miss, since one field read wrongly could shift those after it.
        // Minus zero is written as 0 and still compares equal.
        ASSERT_EQ(readNumberField(reader), value);
        ASSERT_EQ(readNumberField(reader), -value);
    }
    EXPECT_FALSE(reader.readByte());
}

}  // namespace
}  // namespace sormilot
