// SPDX-License-Identifier: MIT
// A test helper that answers the program's modal message boxes the way a user
// would. While it lives it watches QApplication::activeModalWidget(); each box
// that comes up is checked to be a QMessageBox, recorded (caption, text, icon,
// button texts), and dismissed by a click on its button. Code that opens a box
// blocks inside the box's own event loop, so the watcher runs from a timer in
// that loop.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

namespace quanvel::testing {

struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool anyButtonHasIcon = false;
    bool wasMessageBox = false;
    bool wasApplicationModal = false;
};

class ModalBoxWatcher final : public QObject {
public:
    ModalBoxWatcher();

    const QVector<SeenBox>& seen() const { return seenBoxes; }

    // Stops dismissing boxes; the next one stays up until someone else acts.
    void pause() { timer.stop(); }

private:
    void answerActiveBox();

    QTimer timer;
    QVector<SeenBox> seenBoxes;
};

}  // namespace quanvel::testing
