// The Sum command, behind "Sumar": it shows either the sum of the two operands
// in txtRes or, in a message box, the first reason there is no sum. It never
// changes the operand boxes and never moves the focus.

#include <QLineEdit>
#include <QString>
#include <string_view>

#include "adder_window.h"
#include "message_box.h"
#include "operand_sum.h"

namespace quanvel::window {
namespace {

using number::SumFailure;

// A view of a box's text in the form the number handling takes. QChar is one
// UTF-16 code unit, so the view covers the text without copying it; it lives
// as long as the QString it was made from.
std::u16string_view utf16View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.constData()),
            static_cast<std::size_t>(text.size())};
}

QString promptFor(SumFailure failure) {
    switch (failure) {
        case SumFailure::operand1NotNumeric:
            return QStringLiteral("El operando 1 no es numérico");
        case SumFailure::operand2NotNumeric:
            return QStringLiteral("El operando 2 no es numérico");
        case SumFailure::operand1Overflow:
            return QStringLiteral(
                "Desbordamiento: el operando 1 está fuera del intervalo de -32768 a 32767");
        case SumFailure::operand2Overflow:
            return QStringLiteral(
                "Desbordamiento: el operando 2 está fuera del intervalo de -32768 a 32767");
        case SumFailure::sumOverflow:
            return QStringLiteral(
                "Desbordamiento: la suma está fuera del intervalo de -32768 a 32767");
    }
    Q_UNREACHABLE();
}

}  // namespace

void AdderWindow::sumCommand() {
    const QString operand1 = txtOp1->text();
    const QString operand2 = txtOp2->text();
    const number::SumOutcome outcome =
        number::sumOfOperandTexts(utf16View(operand1), utf16View(operand2));
    if (const auto* sum = std::get_if<number::Integer>(&outcome)) {
        txtRes->setText(QString::fromStdString(number::decimalText(*sum)));
    } else {
        showMessage(this, promptFor(std::get<SumFailure>(outcome)));
    }
}

}  // namespace quanvel::window
