// SPDX-License-Identifier: MIT
#include "window/message_box.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>
#include <QString>

#include "window/application_identity.h"
#include "window/normal_window_state.h"

namespace quanvel::window {

void showMessage(QWidget* parent, const QString& prompt) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(applicationTitle), prompt,
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    QAbstractButton* accept = box.button(QMessageBox::Ok);
    accept->setText(QStringLiteral("Aceptar"));
    // Some styles put a stock icon on dialog buttons; the box shows none.
    accept->setIcon(QIcon());
    // While the box is up no window of the program takes input, so no second
    // command can start under the first one.
    box.setWindowModality(Qt::ApplicationModal);
    // The box has a fixed size, like the window.
    NormalWindowState normalState;
    box.installEventFilter(&normalState);
    box.exec();
}

}  // namespace quanvel::window
