// SPDX-License-Identifier: MIT
#include "window/text_box_keys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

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
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto& key = static_cast<QKeyEvent&>(*event);
    if (qobject_cast<QMenu*>(watched) != nullptr) {
        // mutter 48 gives the menu the keyboard with the Shift of Shift+F10
        // held and keeps reporting it held after its release, while the
        // menu is up; QMenu takes Shift+Escape for no key of its own, and
        // the menu would stay open. Not seen with mutter 43 or 49: this can
        // go once Debian's GNOME is past 48.
        if (key.key() == Qt::Key_Escape) {
            key.setModifiers(Qt::NoModifier);
        }
        return false;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr) {
        return false;
    }
    if (isAltWithPrintable(key)) {
        return true;
    }
    if (isContextMenuKey(key)) {
        openContextMenu(*box, key.modifiers());
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->installEventFilter(this);
        }
        return true;
    }
    return false;
}

}  // namespace quanvel::window
