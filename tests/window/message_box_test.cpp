// SPDX-License-Identifier: MIT
// The program's message box as the user sees it: the prompt starts at the
// box's margin, where a box without an icon starts its text, and takes one
// line. The test runs at scale 1 and at scale 2, where Qt's own layout would
// wrap the longest prompt.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/window/adder_window_testing.h"
#include "window/message_box.h"

namespace {

struct PromptLayout {
    int boxMargin = -1;     // the layout's left margin
    int firstInk = -1;      // the leftmost column the prompt's text is drawn in
    int promptHeight = -1;  // the height the prompt takes
    int lineHeight = -1;    // the height of one line of its text
};

// The leftmost column of rect with a pixel darker than the box's background.
int leftmostInk(const QImage& image, const QRect& rect) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                return x;
            }
        }
    }
    return -1;
}

// Measures the box that is up, then dismisses it.
void measureAndDismiss(PromptLayout& measured) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        QTimer::singleShot(10, [&measured] { measureAndDismiss(measured); });
        return;
    }
    const auto* prompt = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (prompt != nullptr) {
        const QImage image = box->grab().toImage();
        const qreal scale = image.devicePixelRatio();
        const QRect promptPixels(prompt->geometry().topLeft() * scale,
                                 prompt->geometry().size() * scale);
        measured.boxMargin = box->layout()->contentsMargins().left();
        measured.firstInk = qRound(leftmostInk(image, promptPixels) / scale);
        measured.promptHeight = prompt->height();
        measured.lineHeight = prompt->fontMetrics().lineSpacing();
    }
    QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
}

}  // namespace

class MessageBoxTest final : public QObject {
    Q_OBJECT

private slots:
    void promptStartsAtTheMarginOnOneLine_data() {
        namespace prompts = quanvel::testing::prompts;
        QTest::addColumn<QString>("prompt");
        QTest::newRow("not numeric") << prompts::notNumeric1();
        QTest::newRow("operand overflow") << prompts::overflow1();
        QTest::newRow("sum overflow") << prompts::sumOverflow();
    }

    void promptStartsAtTheMarginOnOneLine() {
        QFETCH(QString, prompt);
        PromptLayout measured;
        QTimer::singleShot(0, [&measured] { measureAndDismiss(measured); });
        quanvel::window::showMessage(nullptr, prompt);
        QVERIFY2(measured.firstInk >= 0, "no prompt drawn");
        // A glyph's side bearing puts its ink a pixel or two past the margin;
        // Qt's icon column put it 15 pixels further.
        QVERIFY2(measured.firstInk - measured.boxMargin <= 3,
                 qPrintable(QStringLiteral("the prompt starts %1 px in, the margin is %2 px")
                                .arg(measured.firstInk)
                                .arg(measured.boxMargin)));
        QVERIFY2(measured.promptHeight < 2 * measured.lineHeight,
                 qPrintable(QStringLiteral("the prompt takes %1 px, a line %2 px")
                                .arg(measured.promptHeight)
                                .arg(measured.lineHeight)));
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
