// SPDX-License-Identifier: MIT
// A libFuzzer target for the number handling. Each input, read as UTF-8 (a
// byte that does not decode stands for U+FFFD, and encoded surrogates are
// kept as the lone code units they name), is checked against a reference
// written here in the plainest way: the same rule, applied with 128-bit
// arithmetic to the trimmed text. The numeric verdict, the value or the
// overflow must agree, and so must the outcome of adding the text to itself
// and to a few fixed operands. Any disagreement aborts, which libFuzzer
// reports as a crash with the input that caused it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

#include "number/integer_text.h"
#include "number/operand_sum.h"

namespace {

using quanvel::number::Integer;
using quanvel::number::SumFailure;

std::u16string decodeUtf8(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t lead = data[i];
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        std::uint32_t point = length == 1   ? lead
                              : length == 2 ? lead & 0x1F
                              : length == 3 ? lead & 0x0F
                                            : lead & 0x07;
        bool valid = length != 0 && i + length <= size;
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (data[i + k] & 0xC0) == 0x80;
            point = (point << 6) | (data[i + k] & 0x3F);
        }
        if (!valid || point > 0x10FFFF) {
            text.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (point >= 0x10000) {
            point -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(point));
        }
        i += length;
    }
    return text;
}

// The reference: what the program promises, written independently.
struct Reference {
    bool numeric = false;
    bool overflow = false;
    Integer value = 0;
};

bool isWhiteSpace(char16_t c) {
    static const std::u16string whiteSpace =
        u"\u0009\u000A\u000B\u000C\u000D\u0020\u0085\u00A0\u1680\u2000\u2001\u2002\u2003"
        u"\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000";
    return whiteSpace.find(c) != std::u16string::npos;
}

Reference reference(const std::u16string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == u'+' || text[begin] == u'-' || text[begin] == u'\u2212')) {
        negative = text[begin] != u'+';
        ++begin;
    }
    Reference result;
    if (begin == end)
        return result;
    __int128 magnitude = 0;
    const __int128 cap = static_cast<__int128>(1) << 100;  // far past any Integer
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return result;
        magnitude = magnitude * 10 + (text[i] - u'0');
        if (magnitude > cap)
            magnitude = cap;
    }
    result.numeric = true;
    const __int128 value = negative ? -magnitude : magnitude;
    result.overflow = value < -32768 || value > 32767;
    result.value = result.overflow ? 0 : static_cast<Integer>(value);
    return result;
}

std::variant<Integer, SumFailure> referenceSum(const Reference& first, const Reference& second) {
    if (!first.numeric)
        return SumFailure::operand1NotNumeric;
    if (!second.numeric)
        return SumFailure::operand2NotNumeric;
    if (first.overflow)
        return SumFailure::operand1Overflow;
    if (second.overflow)
        return SumFailure::operand2Overflow;
    const int sum = first.value + second.value;
    if (sum < -32768 || sum > 32767)
        return SumFailure::sumOverflow;
    return static_cast<Integer>(sum);
}

[[noreturn]] void disagree(const char* what) {
    std::fprintf(stderr, "disagreement with the reference: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string text = decodeUtf8(data, size);
    const Reference expected = reference(text);

    if (quanvel::number::isNumeric(text) != expected.numeric)
        disagree("isNumeric");
    const std::optional<Integer> value = quanvel::number::toInteger(text);
    if (expected.numeric && !expected.overflow) {
        if (!value || *value != expected.value)
            disagree("toInteger value");
    } else if (value) {
        disagree("toInteger gave a value for a non-number or an overflow");
    }

    // The text as either operand, beside itself and beside fixed operands
    // that make each later step the one that decides.
    for (const std::u16string& other : {text, std::u16string(u"1"), std::u16string(u"-1"),
                                        std::u16string(u"x"), std::u16string(u"40000")}) {
        const Reference otherExpected = reference(other);
        if (quanvel::number::sumOfOperandTexts(text, other) !=
            referenceSum(expected, otherExpected))
            disagree("sum with the text first");
        if (quanvel::number::sumOfOperandTexts(other, text) !=
            referenceSum(otherExpected, expected))
            disagree("sum with the text second");
    }
    return 0;
}
