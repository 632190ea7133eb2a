// SPDX-License-Identifier: MIT
#include "number/operand_sum.h"

namespace quanvel::number {

SumOutcome sumOfOperandTexts(std::u16string_view operand1, std::u16string_view operand2) noexcept {
    if (!isNumeric(operand1)) {
        return SumFailure::operand1NotNumeric;
    }
    if (!isNumeric(operand2)) {
        return SumFailure::operand2NotNumeric;
    }
    const std::optional<Integer> first = toInteger(operand1);
    if (!first) {
        return SumFailure::operand1Overflow;
    }
    const std::optional<Integer> second = toInteger(operand2);
    if (!second) {
        return SumFailure::operand2Overflow;
    }
    const std::optional<Integer> sum = checkedSum(*first, *second);
    if (!sum) {
        return SumFailure::sumOverflow;
    }
    return *sum;
}

}  // namespace quanvel::number
