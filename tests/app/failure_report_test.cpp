// SPDX-License-Identifier: MIT
// The top-level failure report: it tells the user in Spanish, in the
// program's message box, and then ends the event loop with a failure status.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/failure_report.h"
#include "tests/window/adder_window_testing.h"
#include "tests/window/modal_box_watcher.h"
#include "window/application_setup.h"

using quanvel::testing::ModalBoxWatcher;

class FailureReportTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quanvel::window::setUpApplication(); }

    void tellsTheUserThenEndsWithAFailureStatus() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ModalBoxWatcher watcher;
        const int status = quanvel::testing::runEventLoopWith(
            [&] { quanvel::app::reportUnexpectedFailure(&window); });
        QCOMPARE(status, quanvel::app::unexpectedFailureStatus);
        QCOMPARE(watcher.seen().size(), 1);
        QCOMPARE(watcher.seen().front().caption, QStringLiteral("Quanvel"));
        QCOMPARE(watcher.seen().front().text,
                 QStringLiteral("Se ha producido un error inesperado y el programa se cerrará."));
        QCOMPARE(watcher.seen().front().buttons, QStringList{QStringLiteral("Aceptar")});
    }
};

QTEST_MAIN(FailureReportTest)
#include "failure_report_test.moc"
