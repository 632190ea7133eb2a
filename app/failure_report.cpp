// SPDX-License-Identifier: MIT
#include "app/failure_report.h"

#include <QCoreApplication>
#include <QString>

#include "window/message_box.h"

namespace quanvel::app {

void reportUnexpectedFailure(QWidget* window) noexcept {
    try {
        window::showMessage(
            window,
            QStringLiteral("Se ha producido un error inesperado y el programa se cerrará."));
    } catch (...) {
        // When even the report cannot be shown, ending the program is all that
        // is left to do.
    }
    QCoreApplication::exit(unexpectedFailureStatus);
}

}  // namespace quanvel::app
