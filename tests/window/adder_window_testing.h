// SPDX-License-Identifier: MIT
// What the widget tests of the adder window share: finding a control by its
// name, running the event loop around an action, and the prompts the program must show, written out
// here as the user reads them rather than taken from the program.
#pragma once

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace quanvel::testing {

// The window's control of that name and kind; a missing one ends the test
// run, since every later step would fail for the same reason.
template <typename Control>
Control* control(const QWidget& window, const char* name) {
    auto* found = window.findChild<Control*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qFatal("the window has no control %s of the expected kind", name);
    }
    return found;
}

// Runs the application's event loop with action queued inside it, and gives
// the status that the loop ended with; -1 when it did not end within seconds.
inline int runEventLoopWith(const std::function<void()>& action, int seconds = 5) {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    watchdog.start(seconds * 1000);
    QTimer::singleShot(0, action);
    return QApplication::exec();
}

namespace prompts {

inline QString notNumeric1() { return QStringLiteral("El operando 1 no es numérico"); }
inline QString notNumeric2() { return QStringLiteral("El operando 2 no es numérico"); }
inline QString overflow1() {
    return QStringLiteral(
        "Desbordamiento: el operando 1 está fuera del intervalo de -32768 a 32767");
}
inline QString overflow2() {
    return QStringLiteral(
        "Desbordamiento: el operando 2 está fuera del intervalo de -32768 a 32767");
}
inline QString sumOverflow() {
    return QStringLiteral("Desbordamiento: la suma está fuera del intervalo de -32768 a 32767");
}

}  // namespace prompts
}  // namespace quanvel::testing
