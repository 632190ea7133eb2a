// SPDX-License-Identifier: MIT
// Resident memory as the desktop's colour scheme changes back and forth
// while the window is shown: after one change, and after many. Each change
// is applied as the program applies the desktop's, and painted before the
// next. Prints "changes KB" lines, one for each count, from /proc/self/status.
//
//     scheme_change_memory [CHANGES]   (1000 when not given)

#include <QApplication>
#include <QFile>
#include <QTest>
#include <cstdio>

#include "window/adder_window.h"
#include "window/appearance.h"
#include "window/application_setup.h"

namespace {

long residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').constFirst().toLong();
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    quanvel::window::setUpApplication();
    const int changes = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    using quanvel::look::ColourScheme;
    quanvel::window::applyAppearance({.scheme = ColourScheme::light});
    quanvel::window::AdderWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fputs("the window was never shown\n", stderr);
        return 1;
    }
    for (int change = 1; change <= changes; ++change) {
        quanvel::window::applyAppearance(
            {.scheme = change % 2 == 1 ? ColourScheme::dark : ColourScheme::light});
        window.repaint();
        QCoreApplication::processEvents();
        if (change == 1 || change % 100 == 0) {
            std::printf("%d %ld\n", change, residentKilobytes());
            std::fflush(stdout);
        }
    }
    return 0;
}
