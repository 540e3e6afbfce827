#include "text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

namespace sormilot {

namespace {

constexpr int kSignificantDigits = 7;
// Every whole number below this has at most 7 digits and is exact in a float.
constexpr float kLargestWholeInFixedForm = 1e7f;

struct Decimal {
    std::string digits;  // no leading or trailing zeros
    int point = 0;       // the value is 0.digits x 10^point
};

// The exact expansion of a float rounded half up to 7 significant digits.
Decimal roundedDecimal(float magnitude) {
    // 160 digits hold the exact expansion of every float, subnormals included; to_chars
    // does not depend on the C locale, which a library may change.
    char buffer[200];
#if defined(__cpp_lib_to_chars)
    const char* const end = std::to_chars(std::begin(buffer), std::end(buffer), magnitude,
                                          std::chars_format::scientific, 160)
                                .ptr;
#else
    // Libraries without floating-point to_chars: C's own formatting, also exact; the C library
    // of that target has no locale-dependent decimal point.
    const int length =
        std::snprintf(buffer, sizeof buffer, "%.160e", static_cast<double>(magnitude));
    const char* const end = buffer + length;
#endif
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t exponent_at = text.find('e');
    std::string exact(text.substr(0, exponent_at));
    exact.erase(1, 1);  // the decimal point after the first digit
    const char* exponent_digits = buffer + exponent_at + 1;
    exponent_digits += *exponent_digits == '+';
    int exponent = 0;
    std::from_chars(exponent_digits, end, exponent);
    Decimal result{exact.substr(0, kSignificantDigits), exponent + 1};
    if (exact[kSignificantDigits] >= '5') {
        int place = kSignificantDigits - 1;
        while (place >= 0 && result.digits[place] == '9') {
            result.digits[place--] = '0';
        }
        if (place < 0) {
            result.digits.insert(result.digits.begin(), '1');
            result.digits.pop_back();
            ++result.point;
        } else {
            ++result.digits[place];
        }
    }
    result.digits.erase(result.digits.find_last_not_of('0') + 1);
    return result;
}

std::string fixedForm(const Decimal& number) {
    const int count = static_cast<int>(number.digits.size());
    std::string body;
    if (number.point >= count) {
        body.append(number.digits).append(number.point - count, '0');
    } else if (number.point > 0) {
        body.append(number.digits, 0, number.point).append(".").append(number.digits, number.point);
    } else {
        body.append(".").append(-number.point, '0').append(number.digits);
    }
    return body;
}

std::string exponentForm(const Decimal& number) {
    std::string body = number.digits.substr(0, 1);
    if (number.digits.size() > 1) {
        body.append(".").append(number.digits, 1);
    }
    const int exponent = number.point - 1;
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return body.append(tail);
}

}  // namespace

std::string NumberText(float value) {
    std::string body = "0";
    if (std::isnan(value)) {
        return " NAN ";
    }
    if (std::isinf(value)) {
        body = "INF";
    } else if (std::fabs(value) < kLargestWholeInFixedForm && value == std::trunc(value)) {
        // Whole numbers, such as every score, need no exact expansion: the menu redraws its
        // flashing score on every pass.
        body = std::to_string(static_cast<long>(std::fabs(value)));
    } else if (value != 0) {
        const Decimal number = roundedDecimal(std::fabs(value));
        const int count = static_cast<int>(number.digits.size());
        const bool fixed =
            number.point <= kSignificantDigits && count - number.point <= kSignificantDigits;
        body = fixed ? fixedForm(number) : exponentForm(number);
    }
    std::string text(1, value < 0 ? '-' : ' ');
    return text.append(body).append(" ");
}

}  // namespace sormilot
