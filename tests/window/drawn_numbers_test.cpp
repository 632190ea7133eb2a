// SPDX-License-Identifier: MIT
// What the boxes draw, not what they hold: every Integer, the widest ones
// included, is drawn whole in the 57-pixel boxes, sign and all. The test
// uses the program's real font and Qt's real styles, and runs at the scale
// that QT_SCALE_FACTOR gives (CTest runs it at 1 and at 2), at the
// desktop's usual text size and at larger ones, where the layout and the
// fonts grow together.
//
// A box that is too narrow for its text scrolls to the end of it, so the
// first characters, the minus sign first of all, are cut off. The test
// therefore compares the ink that a box draws with the ink of the same text
// in a box wide enough for anything.

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "tests/window/adder_window_testing.h"
#include "window/adder_window.h"
#include "window/application_setup.h"
#include "window/text_scale.h"

using quanvel::testing::control;
using quanvel::window::AdderWindow;

namespace {

struct InkColumns {
    int first = -1;
    int last = -1;
    int width() const { return first < 0 ? 0 : last - first + 1; }
};

// The columns, in device pixels, where the box with text differs from the
// same box empty: the drawn text and nothing else.
InkColumns inkColumns(const QImage& withText, const QImage& empty) {
    InkColumns ink;
    for (int x = 0; x < withText.width(); ++x) {
        for (int y = 0; y < withText.height(); ++y) {
            if (withText.pixel(x, y) != empty.pixel(x, y)) {
                if (ink.first < 0) {
                    ink.first = x;
                }
                ink.last = x;
                break;
            }
        }
    }
    return ink;
}

QImage picture(QWidget& widget) { return widget.grab().toImage(); }

// Gives twin the look of box: its font, alignment and state.
void drawLike(const QLineEdit& box, QLineEdit& twin) {
    twin.setFont(box.font());
    twin.setAlignment(box.alignment());
    twin.setEnabled(box.isEnabled());
    twin.setReadOnly(box.isReadOnly());
}

// The ink width of text in a box like the given one but wide enough for it.
int inkWidthUnclipped(const QLineEdit& like, const QString& text) {
    QLineEdit wide;
    drawLike(like, wide);
    wide.resize(400, like.height());
    const QImage empty = picture(wide);
    wide.setText(text);
    return inkColumns(picture(wide), empty).width();
}

// The ink of a box's text, as drawn now, compared with the whole text's.
void checkDrawnWhole(QLineEdit& box) {
    const QString text = box.text();
    const QImage withText = picture(box);
    QLineEdit emptyTwin;
    drawLike(box, emptyTwin);
    emptyTwin.resize(box.size());
    const InkColumns drawn = inkColumns(withText, picture(emptyTwin));
    const int whole = inkWidthUnclipped(box, text);
    QVERIFY2(whole > 0, "the reference box drew nothing");
    QVERIFY2(drawn.width() >= whole - 1,
             qPrintable(QStringLiteral("%1 shows %2 of %3 device pixels of \"%4\"")
                            .arg(box.objectName())
                            .arg(drawn.width())
                            .arg(whole)
                            .arg(text)));
}

}  // namespace

class DrawnNumbersTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quanvel::window::setUpApplication(); }

    void cleanup() { quanvel::window::applyTextScale(1.0); }

    void widestIntegersAreDrawnWhole_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("number");
        QTest::addColumn<double>("textScale");
        for (const QString& style : {QStringLiteral("Fusion"), QStringLiteral("Windows")}) {
            for (const double textScale : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
                for (const QString& number : {QStringLiteral("-32768"), QStringLiteral("-20000"),
                                              QStringLiteral("-11111")}) {
                    QTest::addRow("%s text %g %s", qPrintable(style), textScale, qPrintable(number))
                        << style << number << textScale;
                }
            }
        }
    }

    // The number arrives as a user puts it there: typed into an operand box,
    // which then loses the focus, and written into txtRes by Sumar.
    void widestIntegersAreDrawnWhole() {
        QFETCH(QString, style);
        QFETCH(QString, number);
        QFETCH(double, textScale);
        QVERIFY2(QApplication::setStyle(style) != nullptr, qPrintable(style));

        AdderWindow window;
        quanvel::window::applyTextScale(textScale);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* txtOp1 = control<QLineEdit>(window, "txtOp1");
        auto* txtOp2 = control<QLineEdit>(window, "txtOp2");
        auto* txtRes = control<QLineEdit>(window, "txtRes");
        QTest::keyClicks(txtOp1, number);
        QTest::keyClick(txtOp1, Qt::Key_Tab);
        QTest::keyClicks(txtOp2, QStringLiteral("0"));
        QTest::keyClick(txtOp2, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(txtRes->text(), number);
        checkDrawnWhole(*txtOp1);
        checkDrawnWhole(*txtRes);

        // The same number in the second operand box.
        QTest::mouseClick(txtOp2, Qt::LeftButton);
        QTest::keyClick(txtOp2, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(txtOp2, number);
        QTest::keyClick(txtOp2, Qt::Key_Tab);
        checkDrawnWhole(*txtOp2);
    }
};

QTEST_MAIN(DrawnNumbersTest)
#include "drawn_numbers_test.moc"
