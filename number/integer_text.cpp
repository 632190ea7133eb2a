// SPDX-License-Identifier: MIT
#include "number/integer_text.h"

#include <charconv>
#include <limits>

namespace quanvel::number {
namespace {

// The characters with Unicode's White_Space property. All of them lie in the
// Basic Multilingual Plane, so testing single UTF-16 code units is exact.
constexpr bool isWhiteSpace(char16_t unit) noexcept {
    // clang-format off
    switch (unit) {
        case u'\t': case u'\n': case u'\v': case u'\f': case u'\r':
        case u' ': case u'\u0085': case u'\u00A0': case u'\u1680':
        case u'\u2028': case u'\u2029': case u'\u202F': case u'\u205F':
        case u'\u3000':
            return true;
        default:
            return unit >= u'\u2000' && unit <= u'\u200A';
    }
    // clang-format on
}

constexpr bool isAsciiDigit(char16_t unit) noexcept { return unit >= u'0' && unit <= u'9'; }

constexpr bool isMinusSign(char16_t unit) noexcept { return unit == u'-' || unit == u'\u2212'; }

// A numeric text taken apart: its sign and its run of ASCII digits.
struct NumberParts {
    bool negative;
    std::u16string_view digits;
};

// One pass over the text that both the test and the conversion share, so that
// the two can never disagree on what a number is.
std::optional<NumberParts> splitNumber(std::u16string_view text) noexcept {
    while (!text.empty() && isWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    bool negative = false;
    if (isMinusSign(text.front())) {
        negative = true;
        text.remove_prefix(1);
    } else if (text.front() == u'+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    for (const char16_t unit : text) {
        if (!isAsciiDigit(unit)) {
            return std::nullopt;
        }
    }
    return NumberParts{negative, text};
}

}  // namespace

bool isNumeric(std::u16string_view text) noexcept { return splitNumber(text).has_value(); }

std::optional<Integer> toInteger(std::u16string_view numericText) noexcept {
    const std::optional<NumberParts> parts = splitNumber(numericText);
    if (!parts) {
        return std::nullopt;
    }
    std::u16string_view digits = parts->digits;
    // Leading zeros add nothing to the value; once they are gone, a text of
    // more than five digits is at least 100000 and so out of range. That
    // keeps the sum below in an int, with no wrap-around however long the
    // text is.
    while (digits.size() > 1 && digits.front() == u'0') {
        digits.remove_prefix(1);
    }
    if (digits.size() > 5) {
        return std::nullopt;
    }
    int magnitude = 0;
    for (const char16_t digit : digits) {
        magnitude = magnitude * 10 + (digit - u'0');
    }
    const int value = parts->negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<Integer>::min() ||
        value > std::numeric_limits<Integer>::max()) {
        return std::nullopt;
    }
    return static_cast<Integer>(value);
}

std::optional<Integer> checkedSum(Integer first, Integer second) noexcept {
    // Both operands are promoted to int, where their true sum always fits.
    const int sum = first + second;
    if (sum < std::numeric_limits<Integer>::min() || sum > std::numeric_limits<Integer>::max()) {
        return std::nullopt;
    }
    return static_cast<Integer>(sum);
}

std::string decimalText(Integer value) {
    // "-32768" is the longest text; to_chars writes plain ASCII digits and
    // ignores the locale, which is what the result box must show.
    char buffer[8];
    const auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), value);
    static_cast<void>(error);  // The buffer always holds an Integer's text.
    return std::string(buffer, end);
}

}  // namespace quanvel::number
