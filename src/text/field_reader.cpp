#include "text/field_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

namespace sormilot {

namespace {

constexpr std::uint8_t kTab = '\t';
constexpr std::uint8_t kLf = '\n';
constexpr std::uint8_t kCr = '\r';
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kQuote = '"';
constexpr std::uint8_t kComma = ',';

// Larger exponents are out of range for any field that fits the byte limit.
constexpr int kExponentLimit = 100'000'000;

using Byte = std::optional<std::uint8_t>;

void keep(std::string& field, std::uint8_t byte) {
    if (field.size() < kFieldByteLimit) {
        field.push_back(static_cast<char>(byte));
    }
}

Byte nextNonBlank(TextFileReader& file) {
    Byte byte;
    while ((byte = file.readByte()) == kBlank) {
    }
    return byte;
}

std::uint8_t fieldStart(TextFileReader& file) {
    const Byte byte = nextNonBlank(file);
    if (!byte) {
        throw FileError(FileError::Reason::EndOfFile, "end of file before a field");
    }
    return *byte;
}

// Takes the LF that completes a CR just taken.
void takeLineFeed(TextFileReader& file) {
    if (const Byte byte = file.readByte(); byte && *byte != kLf) {
        file.putBack();
    }
}

// After a blank or a closing quote: further blanks, then one comma or one CR LF.
void takeSeparator(TextFileReader& file) {
    const Byte byte = nextNonBlank(file);
    if (!byte || *byte == kComma) {
        return;
    }
    if (*byte == kCr) {
        takeLineFeed(file);
    } else {
        file.putBack();
    }
}

// `end` is the byte that ended the field, nothing at the end of the file.
void takeFieldEnd(TextFileReader& file, Byte end) {
    if (!end || *end == kComma) {
        return;
    }
    if (*end == kCr) {
        takeLineFeed(file);
    } else {
        takeSeparator(file);
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The longest leading decimal number of `field` as text the float parser takes, with the
// decimal order of its magnitude (the value lies below 10^order); nothing if there is none.
struct DecimalPrefix {
    std::string text;
    long order = 0;
};

// Takes a leading sign at `at`, keeping it in `text` only when it is a minus.
void takeSign(const std::string& field, std::size_t& at, std::string& text) {
    if (at < field.size() && (field[at] == '+' || field[at] == '-')) {
        if (field[at] == '-') {
            text.push_back('-');
        }
        ++at;
    }
}

// Takes the digits with at most one point at `at` into `text`; gives the decimal order of their
// magnitude, or nothing when there is no digit.
std::optional<long> takeDigits(const std::string& field, std::size_t& at, std::string& text) {
    bool digits = false;
    bool point = false;
    bool nonzero = false;
    long leading_zeros = 0;
    long whole_digits = 0;
    for (; at < field.size(); ++at) {
        const char c = field[at];
        if (isDigit(c)) {
            digits = true;
            nonzero = nonzero || c != '0';
            whole_digits += !point && nonzero;
            leading_zeros += point && !nonzero;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        text.push_back(c);
    }
    if (!digits) {
        return std::nullopt;
    }
    return whole_digits > 0 ? whole_digits : -leading_zeros;
}

// Takes an exponent at `at` (E, e, D or d, a sign, digits) into `text` as e and the digits;
// gives its value, capped, or 0 when there is none.
long takeExponent(const std::string& field, std::size_t at, std::string& text) {
    if (at >= field.size() || std::string_view("EeDd").find(field[at]) == std::string_view::npos) {
        return 0;
    }
    std::size_t end = at + 1;
    const bool negative = end < field.size() && field[end] == '-';
    end += end < field.size() && (field[end] == '+' || field[end] == '-');
    long exponent = 0;
    const std::size_t exponent_digits = end;
    for (; end < field.size() && isDigit(field[end]); ++end) {
        exponent = std::min<long>(exponent * 10 + (field[end] - '0'), kExponentLimit);
    }
    if (end == exponent_digits) {
        return 0;
    }
    text.append("e").append(field, at + 1, end - at - 1);
    return negative ? -exponent : exponent;
}

std::optional<DecimalPrefix> decimalPrefix(const std::string& field) {
    DecimalPrefix prefix;
    std::size_t at = 0;
    takeSign(field, at, prefix.text);
    const std::optional<long> order = takeDigits(field, at, prefix.text);
    if (!order) {
        return std::nullopt;
    }
    prefix.order = *order + takeExponent(field, at, prefix.text);
    return prefix;
}

float numberValue(const std::string& field) {
    const std::optional<DecimalPrefix> prefix = decimalPrefix(field);
    if (!prefix) {
        return 0;
    }
    const char* begin = prefix->text.data();
    float value = 0;
#if defined(__cpp_lib_to_chars)
    const auto [end, error] = std::from_chars(begin, begin + prefix->text.size(), value);
    const bool out_of_range = error == std::errc::result_out_of_range;
#else
    // Libraries without floating-point from_chars: strtof reads the same prefix, which is
    // plain decimal text; out of range is an infinity or a zero it had to round to.
    errno = 0;
    value = std::strtof(begin, nullptr);
    const bool out_of_range = errno == ERANGE && (std::isinf(value) || value == 0);
#endif
    if (out_of_range) {
        if (prefix->order > 0) {
            throw FileError(FileError::Reason::Overflow, "number beyond the float range");
        }
        return prefix->text.front() == '-' ? -0.0f : 0.0f;
    }
    return value;
}

std::string trimmedText(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, text.find_first_not_of(" \t"));
    return text;
}

std::string quotedText(TextFileReader& file) {
    std::string text;
    Byte byte;
    while ((byte = file.readByte()) && *byte != kQuote) {
        keep(text, *byte);
    }
    if (byte) {
        takeSeparator(file);
    }
    return text;
}

std::string plainText(TextFileReader& file, std::uint8_t first) {
    std::string text;
    Byte byte = first;
    while (byte && *byte != kComma && *byte != kCr) {
        if (*byte == kLf) {
            // Only CR ends a line: a lone LF is dropped, and a CR right after it too.
            byte = file.readByte();
            if (byte == kCr) {
                byte = file.readByte();
            }
            continue;
        }
        keep(text, *byte);
        byte = file.readByte();
    }
    takeFieldEnd(file, byte);
    return trimmedText(std::move(text));
}

}  // namespace

float readNumberField(TextFileReader& file) {
    std::string field;
    Byte byte = fieldStart(file);
    while (byte && *byte != kComma && *byte != kBlank && *byte != kCr) {
        if (*byte != kTab && *byte != kLf) {
            keep(field, *byte);
        }
        byte = file.readByte();
    }
    takeFieldEnd(file, byte);
    return numberValue(field);
}

std::string readTextField(TextFileReader& file) {
    const std::uint8_t first = fieldStart(file);
    return first == kQuote ? quotedText(file) : plainText(file, first);
}

}  // namespace sormilot
