// The adder window under hostile input: whatever is pasted into the operand
// boxes, Sumar answers with the exact prompt for the first operand that fails
// or with the right sum, quickly, and no box loses what it holds. Also the
// same sum clicked ten thousand times, which must leave the heap where it
// was (and which the sanitizer build's leak checker also watches).

#include <malloc.h>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "adder_window.h"
#include "adder_window_testing.h"
#include "modal_box_watcher.h"

using quanvel::testing::control;
using quanvel::testing::ModalBoxWatcher;
using quanvel::window::AdderWindow;

namespace {

// Replaces a box's text with a paste from the clipboard, as a user does with
// Ctrl+A, Ctrl+V.
void pasteInto(QLineEdit* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace

class HostileInputTest final : public QObject {
    Q_OBJECT

private slots:
    void pastedOperandsGetTheRightAnswer_data() {
        QTest::addColumn<QString>("operand1");
        QTest::addColumn<QString>("operand2");
        QTest::addColumn<QString>("result");  // txtRes afterwards, or empty
        QTest::addColumn<QString>("prompt");  // the box shown, or empty for none

        namespace prompts = quanvel::testing::prompts;
        const QString notNumeric1 = prompts::notNumeric1();
        const QString notNumeric2 = prompts::notNumeric2();
        const QString overflow1 = prompts::overflow1();
        // clang-format off
        QTest::newRow("ten million digits") << QString(10'000'000, u'7') << "1" << "" << overflow1;
        QTest::newRow("ten million characters ending in a letter")
            << QString(9'999'999, u'1') + u'x' << "1" << "" << notNumeric1;
        QTest::newRow("embedded NUL") << QStringLiteral("1\u00002") << "1" << "" << notNumeric1;
        QTest::newRow("right-to-left mark") << QStringLiteral("\u200F12") << "30" << "" << notNumeric1;
        QTest::newRow("left-to-right mark in operand 2")
            << "12" << QStringLiteral("30\u200E") << "" << notNumeric2;
        QTest::newRow("combining mark") << QStringLiteral("1\u03012") << "30" << "" << notNumeric1;
        QTest::newRow("emoji around digits")
            << QStringLiteral("\U0001F600" "12\U0001F600") << "30" << "" << notNumeric1;
        QTest::newRow("line copied with its newline") << "12\n" << "30" << "42" << "";
        QTest::newRow("two lines") << "12\n30" << "1" << "" << notNumeric1;
        QTest::newRow("roman numeral") << QStringLiteral("\u216B") << "1" << "" << notNumeric1;
        QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF12") << "1" << "" << notNumeric1;
        QTest::newRow("leading byte-order mark")
            << QStringLiteral("\uFEFF12") << "30" << "" << notNumeric1;
        QTest::newRow("no-break and ideographic spaces")
            << QStringLiteral("\u00A012\u3000") << "30" << "42" << "";
        // clang-format on
    }

    void pastedOperandsGetTheRightAnswer() {
        QFETCH(QString, operand1);
        QFETCH(QString, operand2);
        QFETCH(QString, result);
        QFETCH(QString, prompt);
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* txtOp1 = control<QLineEdit>(window, "txtOp1");
        auto* txtOp2 = control<QLineEdit>(window, "txtOp2");
        auto* txtRes = control<QLineEdit>(window, "txtRes");
        pasteInto(txtOp1, operand1);
        pasteInto(txtOp2, operand2);
        // What the boxes hold after the paste is what Sumar must leave alone.
        const QString held1 = txtOp1->text();
        const QString held2 = txtOp2->text();
        QVERIFY2(held1.size() >= operand1.trimmed().size() - 1,
                 "the box cut the pasted text short");

        // Let the boxes lay out and paint what they were given; with millions
        // of characters that is Qt's own work, and slow, and not Sumar's.
        QApplication::processEvents();

        ModalBoxWatcher watcher;
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(control<QPushButton>(window, "cmdSum"), Qt::LeftButton);
        const qint64 elapsed = clock.elapsed();

        if (prompt.isEmpty()) {
            QVERIFY2(watcher.seen().isEmpty(), qPrintable(watcher.seen().value(0).text));
        } else {
            QCOMPARE(watcher.seen().size(), 1);
            QCOMPARE(watcher.seen().front().text, prompt);
        }
        QCOMPARE(txtRes->text(), result);
        QVERIFY2(txtOp1->text() == held1, "operand 1 lost its text");
        QVERIFY2(txtOp2->text() == held2, "operand 2 lost its text");
        // A guard against a hang or a pass that is not linear, not a speed
        // target: those are measured by the benchmarks.
        QVERIFY2(elapsed < 5000, qPrintable(QStringLiteral("Sumar took %1 ms").arg(elapsed)));
    }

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
        QVERIFY2(growth < 64 * 1024,
                 qPrintable(QStringLiteral("the heap grew by %1 bytes").arg(growth)));
    }
};

QTEST_MAIN(HostileInputTest)
#include "hostile_input_test.moc"
