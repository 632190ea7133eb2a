// SPDX-License-Identifier: MIT
// The window as the desktop asks to see it: its colours in each scheme, and
// its size at larger text, read from what it draws. Every text stands out
// from its background at 4.5:1 or more (7:1 in high contrast), the greyed
// sum and selected text included; the edges of the boxes and buttons at 3:1 wherever the
// desktop has asked for a scheme; and a new text size lays the window out
// again, at once, keeping what the user typed.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QtMath>

#include "tests/window/adder_window_testing.h"
#include "tests/window/appearance_testing.h"
#include "tests/window/pixel_contrast.h"
#include "window/adder_window.h"
#include "window/appearance.h"
#include "window/application_setup.h"
#include "window/colour_contrast.h"
#include "window/text_scale.h"

using quanvel::testing::control;
using quanvel::testing::strongestContrast;
using quanvel::testing::textContrast;
using quanvel::window::AdderWindow;
using quanvel::window::Appearance;
using quanvel::window::ColourScheme;

namespace {

constexpr const char* boxNames[] = {"txtOp1", "txtOp2", "txtRes"};
constexpr const char* buttonNames[] = {"cmdSum", "cmdBorrar", "cmdSalir"};
constexpr const char* labelNames[] = {"Label1", "Label2"};

// A control's place in the window's picture, in device pixels.
QRect inPicture(const QWidget& control, const QImage& picture) {
    const qreal scale = picture.devicePixelRatio();
    const QRect logical = control.geometry();
    return {qRound(logical.x() * scale), qRound(logical.y() * scale),
            qRound(logical.width() * scale), qRound(logical.height() * scale)};
}

// The window after 12 + 30 = 42, as it is drawn.
QImage pictureOfSum(AdderWindow& window) {
    QTest::keyClicks(control<QLineEdit>(window, "txtOp1"), QStringLiteral("12"));
    QTest::keyClicks(control<QLineEdit>(window, "txtOp2"), QStringLiteral("30"));
    QTest::mouseClick(control<QPushButton>(window, "cmdSum"), Qt::LeftButton);
    if (control<QLineEdit>(window, "txtRes")->text() != QLatin1String("42")) {
        return {};
    }
    return window.grab().toImage();
}

// The bounds of the pixels of area painted in colour.
QRect paintedIn(const QImage& picture, const QRect& area, const QColor& colour) {
    QRect painted;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (picture.pixelColor(x, y) == colour) {
                painted |= QRect(x, y, 1, 1);
            }
        }
    }
    return painted;
}

QString describe(const char* name, double ratio, double wanted) {
    return QStringLiteral("%1 at %2:1, below %3:1").arg(QLatin1String(name)).arg(ratio).arg(wanted);
}

}  // namespace

class AppearanceTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quanvel::testing::setUpWithTheDesktopsStyle(); }
    void cleanup() { quanvel::testing::putTheLookBack(); }

    void everyTextCanBeRead_data() { quanvel::testing::addSchemeRows(true); }

    void everyTextCanBeRead() {
        QFETCH(Appearance, appearance);
        quanvel::window::applyAppearance(appearance);
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage picture = pictureOfSum(window);
        QVERIFY2(!picture.isNull(), "Sumar showed no 42");

        const double wanted = appearance.highContrast ? quanvel::window::highContrastText
                                                      : quanvel::window::textContrast;
        // Inside the frames: the text against the box's or button's face.
        for (const char* name : boxNames) {
            const QRect inside =
                inPicture(*control<QLineEdit>(window, name), picture).adjusted(4, 4, -4, -4);
            const double ratio = textContrast(picture, inside);
            QVERIFY2(ratio >= wanted, qPrintable(describe(name, ratio, wanted)));
        }
        for (const char* name : buttonNames) {
            const QRect inside =
                inPicture(*control<QPushButton>(window, name), picture).adjusted(4, 4, -4, -4);
            const double ratio = textContrast(picture, inside);
            QVERIFY2(ratio >= wanted, qPrintable(describe(name, ratio, wanted)));
        }
        for (const char* name : labelNames) {
            const double ratio =
                textContrast(picture, inPicture(*control<QLabel>(window, name), picture));
            QVERIFY2(ratio >= wanted, qPrintable(describe(name, ratio, wanted)));
        }
    }

    void selectedTextCanBeRead_data() { quanvel::testing::addSchemeRows(true); }

    // Shift+Tab back into a box selects its whole text, as a user going
    // back to correct an operand meets it.
    void selectedTextCanBeRead() {
        QFETCH(Appearance, appearance);
        quanvel::window::applyAppearance(appearance);
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* txtOp1 = control<QLineEdit>(window, "txtOp1");
        QTest::keyClicks(txtOp1, QStringLiteral("-32768"));
        QTest::keyClick(txtOp1, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), txtOp1);
        QCOMPARE(txtOp1->selectedText(), QStringLiteral("-32768"));

        const QImage picture = window.grab().toImage();
        // Inside the box's edge, which high contrast draws in the
        // selection's colour.
        const int edge = qCeil(3 * picture.devicePixelRatio());
        const QRect selection =
            paintedIn(picture, inPicture(*txtOp1, picture).adjusted(edge, edge, -edge, -edge),
                      txtOp1->palette().color(QPalette::Active, QPalette::Highlight));
        QVERIFY2(selection.width() > 8, "no selection is drawn");
        // Less the text cursor, drawn at the selection's end.
        const QRect inside = selection.adjusted(0, 0, -edge, 0);
        const double wanted = appearance.highContrast ? quanvel::window::highContrastText
                                                      : quanvel::window::textContrast;
        const double ratio = textContrast(picture, inside);
        QVERIFY2(ratio >= wanted, qPrintable(describe("the selected text", ratio, wanted)));
    }

    void edgesStandOutWhereTheDesktopAsks_data() { quanvel::testing::addSchemeRows(false); }

    // The strongest pixel of each control's outer ring against the window.
    void edgesStandOutWhereTheDesktopAsks() {
        QFETCH(Appearance, appearance);
        quanvel::window::applyAppearance(appearance);
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage picture = window.grab().toImage();
        const QColor windowColour = quanvel::testing::commonestColour(picture, picture.rect());
        const auto checkEdges = [&](const QWidget& control, const char* name) {
            const QRect area = inPicture(control, picture);
            for (const QRect& side : {QRect(area.left(), area.top(), area.width(), 2),
                                      QRect(area.left(), area.bottom() - 1, area.width(), 2),
                                      QRect(area.left(), area.top(), 2, area.height()),
                                      QRect(area.right() - 1, area.top(), 2, area.height())}) {
                const double ratio = strongestContrast(picture, side, windowColour);
                QVERIFY2(ratio >= quanvel::window::edgeContrast,
                         qPrintable(describe(name, ratio, quanvel::window::edgeContrast)));
            }
        };
        for (const char* name : boxNames) {
            checkEdges(*control<QLineEdit>(window, name), name);
        }
        for (const char* name : buttonNames) {
            checkEdges(*control<QPushButton>(window, name), name);
        }
    }

    void schemesLookAsAsked_data() {
        QTest::addColumn<Appearance>("appearance");
        QTest::addColumn<QColor>("windowColour");
        QTest::newRow("high contrast") << Appearance{.highContrast = true} << QColor(Qt::white);
        QTest::newRow("high contrast, dark")
            << Appearance{.scheme = ColourScheme::dark, .highContrast = true} << QColor(Qt::black);
        QTest::newRow("dark") << Appearance{.scheme = ColourScheme::dark} << QColor(48, 48, 48);
    }

    // The window's colour, and the result box unlike the operand boxes
    // though just as readable.
    void schemesLookAsAsked() {
        QFETCH(Appearance, appearance);
        QFETCH(QColor, windowColour);
        quanvel::window::applyAppearance(appearance);
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage picture = pictureOfSum(window);
        QVERIFY2(!picture.isNull(), "Sumar showed no 42");
        QCOMPARE(quanvel::testing::commonestColour(picture, picture.rect()), windowColour);
        const auto face = [&](const char* name) {
            return quanvel::testing::commonestColour(
                picture,
                inPicture(*control<QLineEdit>(window, name), picture).adjusted(4, 4, -4, -4));
        };
        QVERIFY2(face("txtRes") != face("txtOp1"), "the result box looks like an operand box");
        QVERIFY(!control<QLineEdit>(window, "txtRes")->isEnabled());
    }

    void layoutGrowsWithText_data() {
        QTest::addColumn<double>("textScale");
        QTest::addColumn<double>("applied");
        QTest::addColumn<QSize>("clientSize");
        QTest::addColumn<QRect>("txtOp2");
        // 3870 x 1575 twips; txtOp2 at 1440, 240, 855 x 450.
        QTest::newRow("usual") << 1.0 << 1.0 << QSize(258, 105) << QRect(96, 16, 57, 30);
        QTest::newRow("1.25") << 1.25 << 1.25 << QSize(323, 131) << QRect(120, 20, 71, 38);
        QTest::newRow("1.5") << 1.5 << 1.5 << QSize(387, 158) << QRect(144, 24, 86, 45);
        QTest::newRow("2") << 2.0 << 2.0 << QSize(516, 210) << QRect(192, 32, 114, 60);
        QTest::newRow("3") << 3.0 << 3.0 << QSize(774, 315) << QRect(288, 48, 171, 90);
        QTest::newRow("below 1, as 1") << 0.8 << 1.0 << QSize(258, 105) << QRect(96, 16, 57, 30);
        QTest::newRow("above 3, as 3") << 4.0 << 3.0 << QSize(774, 315) << QRect(288, 48, 171, 90);
    }

    void layoutGrowsWithText() {
        QFETCH(double, textScale);
        QFETCH(double, applied);
        QFETCH(QSize, clientSize);
        QFETCH(QRect, txtOp2);
        AdderWindow window;
        const QFont buttonFont = control<QPushButton>(window, "cmdSum")->font();
        quanvel::window::applyTextScale(textScale);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), clientSize);
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(control<QLineEdit>(window, "txtOp2")->geometry(), txtOp2);
        QCOMPARE(control<QLineEdit>(window, "txtOp2")->font().pointSizeF(), 12 * applied);
        QCOMPARE(control<QPushButton>(window, "cmdSum")->font().pointSizeF(),
                 buttonFont.pointSizeF() * applied);
    }

    // As GTK programs do, the window takes its new size at once, and keeps
    // what the user has typed and where the focus is; back at the usual
    // size every control is where it was.
    void newTextSizeWhileRunning() {
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QList<QRect> usual;
        for (const QWidget* child : window.findChildren<QWidget*>()) {
            usual << child->geometry();
        }
        auto* txtOp2 = control<QLineEdit>(window, "txtOp2");
        QTest::keyClicks(control<QLineEdit>(window, "txtOp1"), QStringLiteral("-32768"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(txtOp2, QStringLiteral("7"));

        quanvel::window::applyTextScale(2.0);
        QTRY_COMPARE(window.size(), QSize(516, 210));
        QCOMPARE(control<QLineEdit>(window, "txtOp1")->text(), QStringLiteral("-32768"));
        QCOMPARE(QApplication::focusWidget(), txtOp2);

        quanvel::window::applyTextScale(1.0);
        QTRY_COMPARE(window.size(), QSize(258, 105));
        QList<QRect> again;
        for (const QWidget* child : window.findChildren<QWidget*>()) {
            again << child->geometry();
        }
        QCOMPARE(again, usual);
        QTest::keyClicks(txtOp2, QStringLiteral("0"));
        QCOMPARE(txtOp2->text(), QStringLiteral("70"));
    }
};

QTEST_MAIN(AppearanceTest)
#include "appearance_test.moc"
