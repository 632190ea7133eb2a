// SPDX-License-Identifier: MIT
// The window as the desktop asks to see it: its colours in each scheme, and
// its size at larger text, read from what it draws. Every text stands out
// from its background at 4.5:1 or more (7:1 in high contrast), the greyed
// sum and selected text included; the edges of the boxes and buttons at 3:1 wherever the
// desktop has asked for a scheme; and a new text size lays the window out
// again, at once, keeping what the user typed.

#include <QApplication>
#include <QFocusFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QtMath>
#include <algorithm>
#include <utility>

#include "contrast/colour_contrast.h"
#include "tests/window/adder_window_testing.h"
#include "tests/window/appearance_testing.h"
#include "tests/window/pixel_contrast.h"
#include "window/adder_window.h"
#include "window/appearance.h"
#include "window/application_setup.h"
#include "window/text_scale.h"

using quanvel::look::ColourScheme;
using quanvel::look::DesktopLook;
using quanvel::testing::control;
using quanvel::testing::textContrast;
using quanvel::window::AdderWindow;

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

// How the edge of a control stands out against the window where it shows
// least: at each point along its four sides, the stronger of the two
// outermost pixels there, as the edge must show all round.
double weakestEdge(const QImage& picture, const QRect& area, const QColor& windowColour) {
    const auto stronger = [&](QPoint outer, QPoint inward) {
        return std::max(
            quanvel::contrast::contrastRatio(picture.pixelColor(outer), windowColour),
            quanvel::contrast::contrastRatio(picture.pixelColor(outer + inward), windowColour));
    };
    double weakest = 21.0;
    for (int x = area.left(); x <= area.right(); ++x) {
        weakest = std::min(
            {weakest, stronger({x, area.top()}, {0, 1}), stronger({x, area.bottom()}, {0, -1})});
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        weakest = std::min(
            {weakest, stronger({area.left(), y}, {1, 0}), stronger({area.right(), y}, {-1, 0})});
    }
    return weakest;
}

// Where each of the window's widgets is, but the style's focus frame (KDE's
// Breeze puts one among them once the keyboard moves the focus), which
// follows the focus rather than the layout.
QList<QRect> placesOfControls(const QWidget& window) {
    QList<QRect> places;
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        if (qobject_cast<const QFocusFrame*>(child) == nullptr) {
            places << child->geometry();
        }
    }
    return places;
}

// What a user does to a button before looking at it.
enum class ButtonState { reachedByKeyboard, pointerOver, heldDown };

QString describe(const char* name, double ratio, double wanted) {
    return QStringLiteral("%1 at %2:1, below %3:1").arg(QLatin1String(name)).arg(ratio).arg(wanted);
}

}  // namespace

Q_DECLARE_METATYPE(ButtonState)

class AppearanceTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quanvel::testing::setUpWithTheDesktopsStyle(); }
    void cleanup() { quanvel::testing::putTheLookBack(); }

    void everyTextCanBeRead_data() { quanvel::testing::addSchemeRows(true); }

    void everyTextCanBeRead() {
        QFETCH(DesktopLook, appearance);
        quanvel::window::applyAppearance(appearance);
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage picture = pictureOfSum(window);
        QVERIFY2(!picture.isNull(), "Sumar showed no 42");

        const double wanted = appearance.highContrast ? quanvel::contrast::highContrastText
                                                      : quanvel::contrast::textContrast;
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
        QFETCH(DesktopLook, appearance);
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
        const double wanted = appearance.highContrast ? quanvel::contrast::highContrastText
                                                      : quanvel::contrast::textContrast;
        const double ratio = textContrast(picture, inside);
        QVERIFY2(ratio >= wanted, qPrintable(describe("the selected text", ratio, wanted)));
    }

    void edgesStandOutWhereTheDesktopAsks_data() { quanvel::testing::addSchemeRows(false); }

    // The strongest pixel of each control's outer ring against the window.
    void edgesStandOutWhereTheDesktopAsks() {
        QFETCH(DesktopLook, appearance);
        quanvel::window::applyAppearance(appearance);
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage picture = window.grab().toImage();
        const QColor windowColour = quanvel::testing::commonestColour(picture, picture.rect());
        const auto checkEdges = [&](const QWidget& control, const char* name) {
            const double ratio = weakestEdge(picture, inPicture(control, picture), windowColour);
            QVERIFY2(ratio >= quanvel::contrast::edgeContrast,
                     qPrintable(describe(name, ratio, quanvel::contrast::edgeContrast)));
        };
        for (const char* name : boxNames) {
            checkEdges(*control<QLineEdit>(window, name), name);
        }
        for (const char* name : buttonNames) {
            checkEdges(*control<QPushButton>(window, name), name);
        }
    }

    void buttonEdgeStandsOutInEveryState_data() {
        QTest::addColumn<DesktopLook>("appearance");
        QTest::addColumn<ButtonState>("buttonState");
        const std::pair<const char*, DesktopLook> schemes[] = {
            {"light", DesktopLook{.scheme = ColourScheme::light}},
            {"dark", DesktopLook{.scheme = ColourScheme::dark}},
            {"high contrast", DesktopLook{.highContrast = true}},
            {"high contrast, dark",
             DesktopLook{.scheme = ColourScheme::dark, .highContrast = true}},
        };
        const std::pair<const char*, ButtonState> states[] = {
            {"reached by Tab", ButtonState::reachedByKeyboard},
            {"under the pointer", ButtonState::pointerOver},
            {"held down", ButtonState::heldDown},
        };
        for (const auto& [schemeName, appearance] : schemes) {
            for (const auto& [stateName, buttonState] : states) {
                QTest::addRow("%s, %s", schemeName, stateName) << appearance << buttonState;
            }
        }
    }

    // The button's edge as the style draws it in each state, its focus
    // included, which some styles (KDE's Breeze) draw in a frame of its own
    // over the button, and animate.
    void buttonEdgeStandsOutInEveryState() {
        QFETCH(DesktopLook, appearance);
        QFETCH(ButtonState, buttonState);
        quanvel::window::applyAppearance(appearance);
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* button = control<QPushButton>(window, "cmdBorrar");
        switch (buttonState) {
            case ButtonState::reachedByKeyboard:
                control<QLineEdit>(window, "txtOp2")->setFocus();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), button);
                break;
            case ButtonState::pointerOver:
                // From outside it, through the window (as the window system
                // reports the pointer, whatever the scale): the pointer may
                // rest where the last row's window had the button.
                QTest::mouseMove(window.windowHandle(), QPoint(1, 1));
                QTest::mouseMove(window.windowHandle(), button->geometry().center());
                QTRY_VERIFY(button->underMouse());
                break;
            case ButtonState::heldDown:
                QTest::mousePress(button, Qt::LeftButton);
                QVERIFY(button->isDown());
                break;
        }
        // Once the style's animations have ended: the picture holds still
        // from one look to the next.
        QImage picture;
        const auto stillPicture = [&] {
            const QImage now = window.grab().toImage();
            const bool still = now == picture;
            picture = now;
            return still;
        };
        QTRY_VERIFY(stillPicture());
        const double ratio =
            weakestEdge(picture, inPicture(*button, picture),
                        quanvel::testing::commonestColour(picture, picture.rect()));
        QVERIFY2(ratio >= quanvel::contrast::edgeContrast,
                 qPrintable(describe("cmdBorrar", ratio, quanvel::contrast::edgeContrast)));
        if (buttonState == ButtonState::heldDown) {
            QTest::mouseRelease(button, Qt::LeftButton);
        }
    }

    void schemesLookAsAsked_data() {
        QTest::addColumn<DesktopLook>("appearance");
        QTest::addColumn<QColor>("windowColour");
        QTest::newRow("high contrast") << DesktopLook{.highContrast = true} << QColor(Qt::white);
        QTest::newRow("high contrast, dark")
            << DesktopLook{.scheme = ColourScheme::dark, .highContrast = true} << QColor(Qt::black);
        QTest::newRow("dark") << DesktopLook{.scheme = ColourScheme::dark} << QColor(48, 48, 48);
    }

    // The window's colour, and the result box unlike the operand boxes
    // though just as readable.
    void schemesLookAsAsked() {
        QFETCH(DesktopLook, appearance);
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
        const QList<QRect> usual = placesOfControls(window);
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
        QCOMPARE(placesOfControls(window), usual);
        QTest::keyClicks(txtOp2, QStringLiteral("0"));
        QCOMPARE(txtOp2->text(), QStringLiteral("70"));
    }
};

QTEST_MAIN(AppearanceTest)
#include "appearance_test.moc"
