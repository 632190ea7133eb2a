// SPDX-License-Identifier: MIT
// The frame the program draws where the compositor draws none, on the real
// adder window and its real message box: only minimise and close, named for a
// screen reader and out of the tab order, the client area unchanged below
// it, and each button doing what it says, a box up or not.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "platform/close_request_filter.h"
#include "platform/drawn_frames.h"
#include "platform/drawn_title_bar.h"
#include "platform/window_system_hooks.h"
#include "tests/window/adder_window_testing.h"
#include "tests/window/appearance_testing.h"
#include "tests/window/pixel_contrast.h"
#include "window/adder_window.h"
#include "window/appearance.h"
#include "window/application_setup.h"
#include "window/control_table.h"
#include "window/text_scale.h"

using quanvel::look::ColourScheme;
using quanvel::look::DesktopLook;
using quanvel::platform::DrawnFramesScope;
using quanvel::platform::DrawnTitleBar;
using quanvel::platform::WindowSystemHooks;
using quanvel::testing::control;
using quanvel::testing::runEventLoopWith;
using quanvel::window::AdderWindow;

namespace {

// Both buttons on the right, as the desktops without a layout setting have.
const quanvel::platform::ButtonLayout minimiseAndClose = quanvel::platform::defaultButtonLayout();

DrawnTitleBar* titleBar(const QWidget& window) {
    return window.findChild<DrawnTitleBar*>(QString(), Qt::FindDirectChildrenOnly);
}

QStringList frameButtonNames(const QWidget& window) {
    QStringList names;
    const DrawnTitleBar* bar = titleBar(window);
    if (bar != nullptr) {
        for (const QAbstractButton* button : bar->findChildren<QAbstractButton*>()) {
            names << button->accessibleName();
        }
    }
    return names;
}

QAbstractButton* frameButton(const QWidget& window, const QString& name) {
    const DrawnTitleBar* bar = titleBar(window);
    return bar != nullptr ? bar->findChild<QAbstractButton*>(name) : nullptr;
}

// The lightness of the darkest pixel of image within area.
int darkest(const QImage& image, const QRect& area) {
    int lightness = 255;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            lightness = std::min(lightness, image.pixelColor(x, y).lightness());
        }
    }
    return lightness;
}

// Shows the "no numérico" box of the window and runs action once it is up.
void withBoxUp(AdderWindow& window, const std::function<void(QWidget& box)>& action) {
    auto* timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            timer->deleteLater();
            timer->stop();
            action(*box);
        }
    });
    timer->start(10);
    control<QLineEdit>(window, "txtOp1")->setText(QStringLiteral("x"));
    QTest::mouseClick(control<QPushButton>(window, "cmdSum"), Qt::LeftButton);
}

}  // namespace

class DrawnFrameTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quanvel::testing::setUpWithTheDesktopsStyle(); }
    void cleanup() { quanvel::testing::putTheLookBack(); }

    void windowFrameOffersMinimiseAndCloseOutOfTheTabOrder() {
        WindowSystemHooks hooks;
        const DrawnFramesScope frames(hooks, minimiseAndClose);
        AdderWindow window;
        window.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "the window never showed");
        QCOMPARE(frameButtonNames(window), (QStringList{"Minimizar", "Cerrar"}));
        for (const QAbstractButton* button : titleBar(window)->findChildren<QAbstractButton*>()) {
            QVERIFY2(button->focusPolicy() == Qt::NoFocus,
                     qPrintable(button->accessibleName() + " takes the keyboard focus"));
        }
        // The client area keeps its size and its controls their places in
        // it, inside a one-pixel edge and below the bar.
        const int barHeight = titleBar(window)->height();
        QCOMPARE(window.size(), QSize(quanvel::window::twipsToPixels(3870) + 2,
                                      quanvel::window::twipsToPixels(1575) + barHeight + 2));
        QCOMPARE(control<QLineEdit>(window, "txtOp1")->pos(), QPoint(16 + 1, 16 + 1 + barHeight));
        QCOMPARE(titleBar(window)->geometry(), QRect(1, 1, window.width() - 2, barHeight));
        // Tab still goes through the window's own controls only.
        QStringList order;
        QWidget* focused = control<QLineEdit>(window, "txtOp1");
        for (int step = 0; step < 6; ++step) {
            order << focused->objectName();
            focused = focused->nextInFocusChain();
            while (focused->focusPolicy() == Qt::NoFocus || !focused->isEnabled()) {
                focused = focused->nextInFocusChain();
            }
        }
        QCOMPARE(order,
                 (QStringList{"txtOp1", "txtOp2", "cmdSum", "cmdBorrar", "cmdSalir", "txtOp1"}));
    }

    void frameButtonsAndTitleBarClicks_data() {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("visibleAfter");
        QTest::addColumn<Qt::WindowStates>("stateAfter");
        QTest::newRow("Cerrar closes") << "Cerrar" << false << false << Qt::WindowStates{};
        QTest::newRow("Minimizar minimises")
            << "Minimizar" << false << true << Qt::WindowStates{Qt::WindowMinimized};
        QTest::newRow("a double click on the caption leaves the size alone")
            << "" << true << true << Qt::WindowStates{};
    }

    void frameButtonsAndTitleBarClicks() {
        QFETCH(QString, clicked);
        QFETCH(bool, doubleClick);
        QFETCH(bool, visibleAfter);
        QFETCH(Qt::WindowStates, stateAfter);
        WindowSystemHooks hooks;
        const DrawnFramesScope frames(hooks, minimiseAndClose);
        AdderWindow window;
        window.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "the window never showed");
        if (doubleClick) {
            QTest::mouseDClick(titleBar(window), Qt::LeftButton, {}, QPoint(40, 10));
        } else {
            QAbstractButton* button = frameButton(window, clicked);
            QVERIFY2(button != nullptr, qPrintable("no frame button " + clicked));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QTRY_COMPARE(window.isVisible(), visibleAfter);
        QCOMPARE(window.windowState(), stateAfter);
    }

    // Active, the bar is a shade darker than the window with the caption in
    // the window's text colour; behind another window, lighter, the caption
    // greyed, as a desktop's own title bars go.
    void barDimsWhileItsWindowIsInactive() {
        WindowSystemHooks hooks;
        const DrawnFramesScope frames(hooks, minimiseAndClose);
        AdderWindow window;
        window.show();
        QVERIFY2(QTest::qWaitForWindowActive(&window), "the window never became active");
        DrawnTitleBar* bar = titleBar(window);
        QVERIFY2(bar != nullptr, "no drawn bar");
        const QImage active = bar->grab().toImage();

        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY2(!window.isActiveWindow(), "the window stayed active");
        const QImage inactive = bar->grab().toImage();

        const QPoint background(2, 2);
        const QColor windowColour = window.palette().color(QPalette::Window);
        QVERIFY2(
            active.pixelColor(background).lightness() < inactive.pixelColor(background).lightness(),
            "the inactive bar is not lighter than the active one");
        QVERIFY2(inactive.pixelColor(background) != windowColour,
                 "the inactive bar runs into the client area's colour");
        QVERIFY2(active != inactive, "the bar looks the same active and inactive");
        // The close glyph greys with the caption.
        const QRect close = frameButton(window, QStringLiteral("Cerrar"))->geometry();
        QVERIFY2(darkest(active, close) < darkest(inactive, close),
                 "the close glyph is as dark on the inactive bar as on the active one");
    }

    void barIsReadableInEveryScheme_data() {
        QTest::addColumn<DesktopLook>("appearance");
        QTest::addColumn<double>("wanted");
        QTest::newRow("no desktop") << DesktopLook{} << quanvel::contrast::textContrast;
        QTest::newRow("dark") << DesktopLook{.scheme = ColourScheme::dark}
                              << quanvel::contrast::textContrast;
        QTest::newRow("high contrast")
            << DesktopLook{.highContrast = true} << quanvel::contrast::highContrastText;
        QTest::newRow("high contrast, dark")
            << DesktopLook{.scheme = ColourScheme::dark, .highContrast = true}
            << quanvel::contrast::highContrastText;
    }

    // The caption against the bar, active and inactive, read from the bar's
    // pixels, after the scheme has changed under a window already shown.
    void barIsReadableInEveryScheme() {
        QFETCH(DesktopLook, appearance);
        QFETCH(double, wanted);
        WindowSystemHooks hooks;
        const DrawnFramesScope frames(hooks, minimiseAndClose);
        AdderWindow window;
        window.show();
        QVERIFY2(QTest::qWaitForWindowActive(&window), "the window never became active");
        quanvel::window::applyAppearance(appearance);
        DrawnTitleBar* bar = titleBar(window);
        const QRect caption = bar->findChild<QWidget*>(QStringLiteral("caption"))->geometry();
        const double active = quanvel::testing::textContrast(bar->grab().toImage(), caption);
        QVERIFY2(active >= wanted,
                 qPrintable(QStringLiteral("active caption at %1:1").arg(active)));

        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY2(!window.isActiveWindow(), "the window stayed active");
        const QImage inactivePicture = bar->grab().toImage();
        const double inactive = quanvel::testing::textContrast(inactivePicture, caption);
        QVERIFY2(inactive >= wanted,
                 qPrintable(QStringLiteral("inactive caption at %1:1").arg(inactive)));
        // The bar is of the scheme: dark on a dark palette.
        const bool darkBar =
            quanvel::contrast::relativeLuminance(inactivePicture.pixelColor(2, 2)) < 0.1;
        QCOMPARE(darkBar, appearance.scheme == ColourScheme::dark);
    }

    // Larger text makes the bar taller, the client area moves down below it
    // and keeps its new size; back at the usual size all is as it was.
    void barGrowsWithTheText() {
        WindowSystemHooks hooks;
        const DrawnFramesScope frames(hooks, minimiseAndClose);
        AdderWindow window;
        window.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "the window never showed");
        DrawnTitleBar* bar = titleBar(window);
        const int usualBar = bar->height();
        QCOMPARE(usualBar, DrawnTitleBar::barHeight);
        const QSize usualSize = window.size();

        quanvel::window::applyTextScale(2.0);
        // At once, with the window: nothing is drawn half changed.
        QVERIFY2(bar->height() > usualBar, "the bar kept its height with twice the text");
        QCOMPARE(window.size(), QSize(516 + 2, 210 + bar->height() + 2));
        QCOMPARE(control<QLineEdit>(window, "txtOp1")->pos(),
                 QPoint(32 + 1, 32 + 1 + bar->height()));
        QCOMPARE(bar->geometry(), QRect(1, 1, window.width() - 2, bar->height()));
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("caption"))->text(),
                 QStringLiteral("Dovarin"));

        quanvel::window::applyTextScale(1.0);
        QCOMPARE(bar->height(), usualBar);
        QCOMPARE(window.size(), usualSize);
        QCOMPARE(control<QLineEdit>(window, "txtOp1")->pos(), QPoint(16 + 1, 16 + 1 + usualBar));
    }

    void barFollowsTheDesktopsButtonLayout_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("leftToRight");
        QTest::newRow("GNOME's default, close alone on the right")
            << "appmenu:close" << QStringList{"Dovarin", "Cerrar"};
        QTest::newRow("close and minimise on the left")
            << "close,minimize:" << QStringList{"Cerrar", "Minimizar", "Dovarin"};
        QTest::newRow("minimise and close on the right")
            << ":minimize,close" << QStringList{"Dovarin", "Minimizar", "Cerrar"};
    }

    // What a screen reader finds on the bar, in the order it is drawn: the
    // bar itself as a named title bar, the caption and the buttons.
    void barFollowsTheDesktopsButtonLayout() {
        QFETCH(QString, setting);
        QFETCH(QStringList, leftToRight);
        WindowSystemHooks hooks;
        const DrawnFramesScope frames(hooks,
                                      quanvel::platform::parseButtonLayout(setting.toStdString()));
        AdderWindow window;
        window.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "the window never showed");
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(titleBar(window));
        QVERIFY2(bar != nullptr, "the bar is not accessible");
        QCOMPARE(bar->role(), QAccessible::Grouping);
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Barra de título"));
        QList<QAccessibleInterface*> parts;
        for (int index = 0; index < bar->childCount(); ++index) {
            parts << bar->child(index);
        }
        std::ranges::sort(parts, {}, [](QAccessibleInterface* part) { return part->rect().x(); });
        QStringList names;
        for (QAccessibleInterface* part : parts) {
            names << part->text(QAccessible::Name);
        }
        QCOMPARE(names, leftToRight);
        QCOMPARE(parts.at(leftToRight.indexOf("Dovarin"))->role(), QAccessible::StaticText);
    }

    void boxFrameOffersCloseOnlyAndCloseDismissesIt() {
        // A message box asks for no minimise: it belongs to the window.
        WindowSystemHooks hooks;
        const DrawnFramesScope frames(hooks, minimiseAndClose);
        AdderWindow window;
        window.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "the window never showed");
        QStringList boxButtons;
        bool boxBelowBar = false;
        const int status = runEventLoopWith([&window, &boxButtons, &boxBelowBar] {
            withBoxUp(window, [&boxButtons, &boxBelowBar](QWidget& box) {
                boxButtons = frameButtonNames(box);
                // The box may count as modal before its layout has first run
                // (Qt 6.8, a slow build); what it draws is laid out.
                box.layout()->activate();
                boxBelowBar = box.layout()->geometry().top() >= titleBar(box)->height();
                QAbstractButton* close = frameButton(box, QStringLiteral("Cerrar"));
                if (close != nullptr) {
                    QTest::mouseClick(close, Qt::LeftButton);
                }
            });
            // The box was dismissed and the window is still there.
            QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
        });
        QCOMPARE(boxButtons, (QStringList{"Cerrar"}));
        QVERIFY2(boxBelowBar, "the box's contents overlap its title bar");
        QCOMPARE(status, 7);
        QVERIFY2(window.isVisible(), "dismissing the box closed the window");
    }

    void windowCloseWhileBoxUpEndsWithStatus0() {
        WindowSystemHooks hooks;
        const DrawnFramesScope frames(hooks, minimiseAndClose);
        AdderWindow window;
        quanvel::platform::watchCloseRequests(window, hooks);
        window.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "the window never showed");
        const int status = runEventLoopWith([&window] {
            withBoxUp(window, [&window](QWidget& /*box*/) {
                // The button's own click, as the frame delivers it past the
                // modal block.
                frameButton(window, QStringLiteral("Cerrar"))->click();
            });
        });
        QCOMPARE(status, 0);
    }
};

QTEST_MAIN(DrawnFrameTest)
#include "drawn_frame_test.moc"
