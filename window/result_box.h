// SPDX-License-Identifier: MIT
// The result box, txtRes: a line edit that only the commands write.
//
// It is disabled, read-only and never takes the focus, and it tells screen
// readers so: Qt's own accessible line edit calls every line edit editable,
// even a read-only one, so a screen reader could announce the result as a box
// to type in. Its accessible interface reports the box as read-only text,
// neither editable nor focusable, and still lets a screen reader read its
// text.
//
// It does not decide what the box shows; the Sum and Clear commands do.
#pragma once

#include <QLineEdit>

class QAccessibleInterface;

namespace quanvel::window {

class ResultBox final : public QLineEdit {
    Q_OBJECT

public:
    explicit ResultBox(QWidget* parent);
};

// The accessible interface of a ResultBox, for the program's accessibility
// factory; nullptr for any other object.
[[nodiscard]] QAccessibleInterface* accessibleResultBox(const QString& className, QObject* object);

}  // namespace quanvel::window
