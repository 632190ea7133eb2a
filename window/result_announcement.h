// SPDX-License-Identifier: MIT
// Has a screen reader say each new sum, wherever the keyboard focus is,
// without drawing anything: the result box is disabled and never has the
// focus, and Qt 6.4 has no call that asks a screen reader to speak (Qt 6.8's
// QAccessibleAnnouncementEvent does; the notification serves both, and can
// give way to it once Qt 6.4 is no longer supported). It shows a
// notification named as the result box, whose one label holds the sum; Orca
// says "notificación Resultado 42".
//
// It is not a widget and not among the window's accessible children, so
// nothing is drawn or focused and a review of the window reads the result box
// itself. ARCHITECTURE.md says why a notification.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace quanvel::window {

class ResultAnnouncement final : public QObject {
    Q_OBJECT

public:
    // The notification belongs to window and is named name for a screen
    // reader (the result box's own accessible name).
    ResultAnnouncement(QWidget& window, const QString& name);

    // Has a screen reader say result now. Called after each sum, even one
    // equal to the last: the user pressed "Sumar" and waits to hear it.
    void announce(const QString& result);

    // The text last announced; empty, and the notification hidden, before
    // the first announcement.
    const QString& result() const { return lastResult; }

private:
    QString lastResult;
    // The label inside the notification has an object of its own, so that it
    // has its own accessible interface and identity on the accessibility bus.
    QObject resultLabel;
};

}  // namespace quanvel::window
