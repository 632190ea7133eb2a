// SPDX-License-Identifier: MIT
// Says each new result to a screen reader, wherever the keyboard focus is,
// without drawing anything.
//
// Why it is needed: the result box is disabled and never has the focus, and
// screen readers read a changed text only in the control that has the focus.
// Without this, a blind user who presses "Sumar" hears the key and nothing
// else. Qt 6.4 has no call that asks a screen reader to say a text (later
// versions of Qt have one). What screen readers do speak, wherever the focus
// is, is a notification that appears: the way a desktop reports a finished
// download. So the window owns an object that exists only for assistive
// technologies: a notification, named as the result box is, with one label
// that holds the sum, reported shown after every sum. Orca says "notificación
// Resultado 42"; it also flashes the label's text on a braille display and
// keeps it in its list of recent notifications, which is why the sum is a
// label inside the notification rather than the notification's own name.
//
// What it deliberately does not do: it is not a widget, so nothing is drawn,
// nothing can take the focus and the layout stays the table's. It is not
// among the window's accessible children either: a screen reader's review of
// the window reads the result box itself, not a second copy of its text. The
// result box stays what both the eye and the review read; this only speaks.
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
