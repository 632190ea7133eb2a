// SPDX-License-Identifier: MIT
#include "window/text_box_keys.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace quanvel::window {
namespace {

bool isAltWithPrintable(const QKeyEvent& key) {
    return key.modifiers().testFlag(Qt::AltModifier) && !key.text().isEmpty() &&
           key.text().front().isPrint();
}

bool isContextMenuKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier;
}

// The same event that Qt sends for the Menu key: the menu opens at the text
// cursor, where the user's attention is.
void openContextMenu(QLineEdit& box, Qt::KeyboardModifiers modifiers) {
    const QPoint position = box.inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, position, box.mapToGlobal(position),
                                modifiers);
    QCoreApplication::sendEvent(&box, &menuEvent);
}

}  // namespace

bool TextBoxKeys::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (isAltWithPrintable(key)) {
        return true;
    }
    if (isContextMenuKey(key)) {
        openContextMenu(*box, key.modifiers());
        return true;
    }
    return false;
}

}  // namespace quanvel::window
