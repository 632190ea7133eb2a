// SPDX-License-Identifier: MIT
// An operand box, txtOp1 or txtOp2: a line edit that the user types into, and
// that a screen reader reads whole.
//
// Its accessible interface answers every text query a screen reader makes
// from the box's own text: the character, word, sentence and line at, before
// or after any offset, the caret, the selection and the text attributes. It
// works around Qt's accessible line edit (6.4 and 6.8 alike), which gives
// each text attribute run as empty (start and end both at the offset asked
// for): Orca joins the runs into the line it speaks, so the line ends one
// character short ("4000" for 40000). It also keeps a query for the word or
// sentence at the end of the text from hanging, as Qt's default one does. It
// can go once the oldest Qt the program supports answers both right.
//
// The box is still what Qt makes of a line edit for a screen reader: an
// editable text, focusable, that reports its own insertions, removals and
// caret moves. It does not decide what the box holds: the user and the
// commands do. Its echo mode is always Normal.
#pragma once

#include <QLineEdit>

class QAccessibleInterface;

namespace quanvel::window {

class OperandBox final : public QLineEdit {
    Q_OBJECT

public:
    explicit OperandBox(QWidget* parent);
};

// The accessible interface of an OperandBox, for the program's accessibility
// factory; nullptr for any other object.
[[nodiscard]] QAccessibleInterface* accessibleOperandBox(const QString& className, QObject* object);

}  // namespace quanvel::window
