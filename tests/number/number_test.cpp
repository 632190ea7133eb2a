// SPDX-License-Identifier: MIT
// The number handling on its own: which texts are numbers, their exact
// values or overflow, the checked sum, the decimal text, and the order in
// which an addition reports its failures.

#include <gtest/gtest.h>

#include <locale>
#include <optional>
#include <string>
#include <variant>

#include "number/integer_text.h"
#include "number/operand_sum.h"

namespace {

using quanvel::number::checkedSum;
using quanvel::number::decimalText;
using quanvel::number::Integer;
using quanvel::number::isNumeric;
using quanvel::number::SumFailure;
using quanvel::number::sumOfOperandTexts;
using quanvel::number::toInteger;

constexpr std::optional<int> notNumeric = std::nullopt;
constexpr int overflow = 1 << 20;  // outside any Integer, marks an expected overflow

struct TextCase {
    const char* name;
    std::u16string text;
    std::optional<int> expected;  // notNumeric, overflow, or the value
};

// Shown in test names and failures instead of the bytes of the case.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

std::u16string repeated(char16_t unit, std::size_t count) { return std::u16string(count, unit); }

const TextCase textCases[] = {
    {"plain", u"12", 12},
    {"zero", u"0", 0},
    {"negative", u"-5", -5},
    {"minus_zero", u"-0", 0},
    {"plus_sign", u"+7", 7},
    {"plus_sign_with_spaces", u" +7 ", 7},
    {"unicode_minus_sign", u"\u22125", -5},
    {"leading_zeros", u"007", 7},
    {"spaces_around", u" 12 ", 12},
    {"tabs_and_newlines_around", u"\t12\r\n", 12},
    {"unicode_spaces_around", u"\u00A0\u300012\u2003\u202F", 12},
    {"largest", u"32767", 32767},
    {"smallest", u"-32768", -32768},
    {"smallest_with_zeros", u"-00032768", -32768},
    {"one_above_largest", u"32768", overflow},
    {"one_below_smallest", u"-32769", overflow},
    {"wraps_to_12_in_16_bits", u"65548", overflow},
    {"wraps_to_42_in_32_bits", u"4294967338", overflow},
    {"wraps_to_42_in_64_bits", u"18446744073709551658", overflow},
    {"thousand_digits", u"1" + repeated(u'0', 999), overflow},
    {"thousand_zeros_then_12", repeated(u'0', 1000) + u"12", 12},
    {"negative_thousand_zeros", u"-" + repeated(u'0', 1000), 0},
    {"empty", u"", notNumeric},
    {"spaces_only", u"   ", notNumeric},
    {"sign_only", u"-", notNumeric},
    {"plus_only", u"+", notNumeric},
    {"two_signs", u"+-1", notNumeric},
    {"double_minus", u"--1", notNumeric},
    {"space_after_sign", u"- 1", notNumeric},
    {"decimal_point", u"1.5", notNumeric},
    {"decimal_comma", u"1,5", notNumeric},
    {"exponent", u"1e3", notNumeric},
    {"hexadecimal", u"0x10", notNumeric},
    {"group_space", u"1 000", notNumeric},
    {"letters", u"abc", notNumeric},
    {"trailing_letter", u"12a", notNumeric},
    {"full_width_digits", u"\uFF11\uFF12", notNumeric},
    {"roman_numeral", u"\u216B", notNumeric},
    {"arabic_indic_digits", u"\u0661\u0662", notNumeric},
    {"byte_order_mark", u"\uFEFF12", notNumeric},
    {"embedded_nul", std::u16string{u'1', u'\0', u'2'}, notNumeric},
    {"long_digits_then_letter", repeated(u'9', 5000) + u"x", notNumeric},
};

class IntegerTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(IntegerTextTest, NumericTestAndConversionAgreeWithTheTable) {
    const TextCase& c = GetParam();
    EXPECT_EQ(isNumeric(c.text), c.expected.has_value());
    const std::optional<Integer> value = toInteger(c.text);
    if (c.expected && *c.expected != overflow) {
        ASSERT_TRUE(value.has_value()) << "expected the value " << *c.expected;
        EXPECT_EQ(*value, *c.expected);
    } else {
        EXPECT_FALSE(value.has_value()) << "got the value " << *value;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, IntegerTextTest, testing::ValuesIn(textCases),
                         [](const testing::TestParamInfo<TextCase>& info) {
                             return std::string(info.param.name);
                         });

struct SumCase {
    int first;
    int second;
    std::optional<int> sum;
};

TEST(CheckedSumTest, GivesTheTrueSumOrNothing) {
    const SumCase cases[] = {
        {12, 30, 42},
        {-5, 3, -2},
        {0, 0, 0},
        {32767, 0, 32767},
        {-32768, 0, -32768},
        {-32768, 32767, -1},
        {32767, 1, std::nullopt},
        {-32768, -1, std::nullopt},
        {32767, 32767, std::nullopt},
        {-32768, -32768, std::nullopt},
    };
    for (const SumCase& c : cases) {
        const std::optional<Integer> sum =
            checkedSum(static_cast<Integer>(c.first), static_cast<Integer>(c.second));
        EXPECT_EQ(sum.has_value(), c.sum.has_value()) << c.first << " + " << c.second;
        if (sum && c.sum) {
            EXPECT_EQ(*sum, *c.sum) << c.first << " + " << c.second;
        }
    }
}

TEST(DecimalTextTest, WritesPlainDigitsWithAMinusForNegatives) {
    EXPECT_EQ(decimalText(0), "0");
    EXPECT_EQ(decimalText(42), "42");
    EXPECT_EQ(decimalText(-2), "-2");
    EXPECT_EQ(decimalText(32767), "32767");
    EXPECT_EQ(decimalText(-32768), "-32768");
}

// Groups thousands with '.', as a Spanish locale does.
class GroupingPunctuation final : public std::numpunct<char> {
protected:
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(DecimalTextTest, IgnoresTheLocale) {
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new GroupingPunctuation));
    EXPECT_EQ(decimalText(12345), "12345");
    EXPECT_EQ(decimalText(-12345), "-12345");
    std::locale::global(previous);
}

struct OutcomeCase {
    const char* name;
    std::u16string operand1;
    std::u16string operand2;
    std::variant<Integer, SumFailure> expected;
};

void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

class OperandSumTest : public testing::TestWithParam<OutcomeCase> {};

TEST_P(OperandSumTest, ReportsTheFirstFailingStep) {
    const OutcomeCase& c = GetParam();
    EXPECT_EQ(sumOfOperandTexts(c.operand1, c.operand2), c.expected);
}

const OutcomeCase outcomeCases[] = {
    {"sum", u"12", u"30", Integer{42}},
    {"both_empty_names_operand_1", u"", u"", SumFailure::operand1NotNumeric},
    {"letters_before_overflowing_operand", u"abc", u"32768", SumFailure::operand1NotNumeric},
    {"tests_come_before_conversions", u"32768", u"abc", SumFailure::operand2NotNumeric},
    {"operand_1_converted_first", u"32768", u"99999", SumFailure::operand1Overflow},
    {"operand_2_overflows", u"1", u"-32769", SumFailure::operand2Overflow},
    {"sum_above_range", u"32767", u"1", SumFailure::sumOverflow},
    {"sum_below_range", u"-32768", u"-1", SumFailure::sumOverflow},
};

INSTANTIATE_TEST_SUITE_P(Operands, OperandSumTest, testing::ValuesIn(outcomeCases),
                         [](const testing::TestParamInfo<OutcomeCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
