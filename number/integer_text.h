// SPDX-License-Identifier: MIT
// Number handling for the adder: whether an operand text is a whole number,
// its exact conversion to a signed 16-bit Integer, the checked sum of two
// Integers and the decimal text of an Integer.
//
// This unit knows nothing of widgets, locales or message texts. Texts come in
// as UTF-16 code units, the form the window's text boxes hold, so that the
// window can hand them over without a copy. Failures are returned as values;
// nothing here throws, allocates on the input path or has undefined behaviour,
// whatever the text holds or however long it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quanvel::number {

// The program's only arithmetic type: -32768 to 32767. Nothing wraps around
// and nothing is clamped; a value outside that range is an overflow.
using Integer = std::int16_t;

// True when the text, after optional leading and trailing white space (any
// Unicode White_Space character), is an optional single sign ('+', '-' or
// U+2212 MINUS SIGN) directly followed by one or more ASCII digits, and
// nothing else. Runs in time linear in the text's length.
[[nodiscard]] bool isNumeric(std::u16string_view text) noexcept;

// The exact value of a numeric text, or nothing when that value lies outside
// the Integer range, however many digits the text has. Callers test the text
// with isNumeric first; a text that is not numeric also gives nothing.
[[nodiscard]] std::optional<Integer> toInteger(std::u16string_view numericText) noexcept;

// The sum of two Integers, or nothing when the true sum lies outside the range.
[[nodiscard]] std::optional<Integer> checkedSum(Integer first, Integer second) noexcept;

// The value's digits, with a leading '-' when it is negative: no plus sign,
// no spaces, no group separators, the same in every locale.
[[nodiscard]] std::string decimalText(Integer value);

}  // namespace quanvel::number
