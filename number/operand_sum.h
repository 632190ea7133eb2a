// SPDX-License-Identifier: MIT
// The steps of one addition of two operand texts, in the order the user is
// told about them: both numeric tests first (operand 1, then operand 2), then
// the conversion of operand 1, of operand 2, and last the sum. The first step
// that fails decides the outcome, so a user who typed letters in the second
// box hears about that rather than about an overflow in the first.
//
// It only computes the outcome; showing it, and the wording of each failure,
// belong to the window.
#pragma once

#include <string_view>
#include <variant>

#include "number/integer_text.h"

namespace quanvel::number {

enum class SumFailure {
    operand1NotNumeric,
    operand2NotNumeric,
    operand1Overflow,
    operand2Overflow,
    sumOverflow,
};

// Either the sum of the two operands or the first step that failed.
using SumOutcome = std::variant<Integer, SumFailure>;

[[nodiscard]] SumOutcome sumOfOperandTexts(std::u16string_view operand1,
                                           std::u16string_view operand2) noexcept;

}  // namespace quanvel::number
