// SPDX-License-Identifier: MIT
#include "tests/window/modal_box_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace quanvel::testing {

// The timer is a member and the connection uses this as its context, so polling ends with the
// watcher. The 10 ms ticks run in whatever event loop is spinning, including the loop of a box
// that blocks the code that opened it.
ModalBoxWatcher::ModalBoxWatcher() {
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, &ModalBoxWatcher::answerActiveBox);
    timer.start();
}

// Runs on each tick. It returns at once when no modal widget is visible, so ticks with nothing up
// record nothing.
void ModalBoxWatcher::answerActiveBox() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
        return;
    }
    SeenBox seen;
    auto* box = qobject_cast<QMessageBox*>(modal);
    seen.wasMessageBox = box != nullptr;
    seen.wasApplicationModal = modal->windowModality() == Qt::ApplicationModal;
    seen.caption = modal->windowTitle();
    if (box == nullptr) {
        // Not ours to answer: record it and close it so that the test can fail
        // on the record instead of hanging.
        seenBoxes.append(seen);
        modal->close();
        return;
    }
    seen.text = box->text();
    seen.icon = box->icon();
    const QList<QAbstractButton*> buttons = box->buttons();
    for (const QAbstractButton* button : buttons) {
        seen.buttons.append(button->text());
        seen.anyButtonHasIcon = seen.anyButtonHasIcon || !button->icon().isNull();
    }
    seenBoxes.append(seen);
    // A box with exactly one button is dismissed by clicking it. A box with several buttons, or
    // none, is closed instead of the watcher choosing one.
    if (buttons.size() == 1) {
        QTest::mouseClick(buttons.front(), Qt::LeftButton);
    } else {
        box->close();
    }
}

}  // namespace quanvel::testing
