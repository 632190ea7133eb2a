// SPDX-License-Identifier: MIT
// The adder window under a long run: the same sum clicked ten thousand
// times, which must leave the heap where it was (and which the sanitizer
// build's leak checker also watches). Hostile operand texts, typed or pasted,
// are rows of the window's table of sums in adder_window_test.

#include <malloc.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/window/adder_window_testing.h"
#include "window/adder_window.h"
#include "window/application_setup.h"

using quanvel::testing::control;
using quanvel::window::AdderWindow;

class RepeatedSumsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quanvel::window::setUpApplication(); }

    void tenThousandSumsLeaveNothingBehind() {
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClicks(control<QLineEdit>(window, "txtOp1"), "12");
        QTest::keyClicks(control<QLineEdit>(window, "txtOp2"), "30");
        auto* cmdSum = control<QPushButton>(window, "cmdSum");
        // A first round lets Qt fill its caches; after it, the heap in use
        // must stay where it is. (Under AddressSanitizer the heap is its own
        // and this reads nearly nothing; there the leak checker at exit
        // does the watching.)
        for (int click = 0; click < 100; ++click) {
            QTest::mouseClick(cmdSum, Qt::LeftButton);
        }
        const qsizetype childrenBefore = window.findChildren<QObject*>().size();
        const std::size_t heapBefore = mallinfo2().uordblks;
        for (int click = 0; click < 10'000; ++click) {
            QTest::mouseClick(cmdSum, Qt::LeftButton);
        }
        const std::size_t heapAfter = mallinfo2().uordblks;
        QCOMPARE(control<QLineEdit>(window, "txtRes")->text(), QStringLiteral("42"));
        QCOMPARE(window.findChildren<QObject*>().size(), childrenBefore);
        const std::size_t growth = heapAfter > heapBefore ? heapAfter - heapBefore : 0;
        QVERIFY2(growth < std::size_t{64} * 1024,
                 qPrintable(QStringLiteral("the heap grew by %1 bytes").arg(growth)));
    }
};

QTEST_MAIN(RepeatedSumsTest)
#include "repeated_sums_test.moc"
