// The top-level failure report: it tells the user in Spanish, in the
// program's message box, and then ends the event loop with a failure status.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "failure_report.h"
#include "modal_box_watcher.h"

using quanvel::testing::ModalBoxWatcher;

class FailureReportTest final : public QObject {
    Q_OBJECT

private slots:
    void tellsTheUserThenEndsWithAFailureStatus() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ModalBoxWatcher watcher;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        watchdog.start(5000);
        QTimer::singleShot(0, &window, [&] { quanvel::app::reportUnexpectedFailure(&window); });

        QCOMPARE(QApplication::exec(), quanvel::app::unexpectedFailureStatus);
        QCOMPARE(watcher.seen().size(), 1);
        QCOMPARE(watcher.seen().front().caption, QStringLiteral("Quanvel"));
        QCOMPARE(watcher.seen().front().text,
                 QStringLiteral("Se ha producido un error inesperado y el programa se cerrará."));
        QCOMPARE(watcher.seen().front().buttons, QStringList{QStringLiteral("Aceptar")});
    }
};

QTEST_MAIN(FailureReportTest)
#include "failure_report_test.moc"
