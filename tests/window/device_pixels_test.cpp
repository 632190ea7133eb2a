// SPDX-License-Identifier: MIT
// Whole device pixels at fractional scales: the sizes themselves, and the
// window and its prompt as shown at the scale that QT_SCALE_FACTOR gives
// (CTest runs this at 1.25, 1.5 and 1.75 as well as at 1), where a
// compositor shows them pixel for pixel only if their sizes times the scale
// are whole.

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "tests/window/adder_window_testing.h"
#include "window/adder_window.h"
#include "window/application_setup.h"
#include "window/device_pixels.h"
#include "window/text_scale.h"

using quanvel::testing::control;
using quanvel::window::AdderWindow;
using quanvel::window::wholeInDevicePixels;

namespace {

bool whole(QSize size, qreal scale) {
    const auto side = [scale](int logical) {
        const qreal device = logical * scale;
        return std::abs(device - std::round(device)) < 1e-6;
    };
    return side(size.width()) && side(size.height());
}

QString describe(QSize size, qreal scale) {
    return QStringLiteral("%1 x %2 at %3").arg(size.width()).arg(size.height()).arg(scale);
}

}  // namespace

class DevicePixelsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quanvel::window::setUpApplication(); }

    void wholeSizes_data() {
        QTest::addColumn<QSize>("logical");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSize>("whole");
        QTest::newRow("1") << QSize(258, 105) << 1.0 << QSize(258, 105);
        QTest::newRow("2") << QSize(258, 105) << 2.0 << QSize(258, 105);
        QTest::newRow("1.25") << QSize(258, 105) << 1.25 << QSize(260, 108);
        QTest::newRow("1.5") << QSize(258, 105) << 1.5 << QSize(258, 106);
        QTest::newRow("1.75") << QSize(258, 105) << 1.75 << QSize(260, 108);
        QTest::newRow("prompt at 1.5") << QSize(191, 79) << 1.5 << QSize(192, 80);
        QTest::newRow("already whole") << QSize(260, 108) << 1.25 << QSize(260, 108);
        // 1 + 1/120: the nearest whole side is 120 pixels away.
        QTest::newRow("none near") << QSize(258, 105) << 121.0 / 120 << QSize(258, 105);
    }

    void wholeSizes() {
        QFETCH(QSize, logical);
        QFETCH(qreal, scale);
        QFETCH(QSize, whole);
        QCOMPARE(wholeInDevicePixels(logical, scale), whole);
    }

    // The controls stay where the table puts them; the window only grows
    // at its right and bottom, and back when the text size changes.
    void windowIsWholeAtItsScale() {
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const qreal scale = window.devicePixelRatioF();
        QVERIFY2(whole(window.size(), scale), qPrintable(describe(window.size(), scale)));
        QVERIFY(window.width() - 258 <= 3 && window.height() - 105 <= 3);
        QCOMPARE(control<QLineEdit>(window, "txtRes")->geometry(), QRect(184, 16, 57, 30));

        quanvel::window::applyTextScale(1.5);
        QVERIFY2(whole(window.size(), scale), qPrintable(describe(window.size(), scale)));
        QCOMPARE(wholeInDevicePixels(QSize(387, 158), scale), window.size());
        quanvel::window::applyTextScale(1.0);
        QCOMPARE(window.size(), wholeInDevicePixels(QSize(258, 105), scale));
    }

    void promptIsWholeAtItsScale() {
        AdderWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSize shown;
        qreal scale = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->isVisible()) {
                poll.stop();
                shown = box->size();
                scale = box->devicePixelRatioF();
                QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
            }
        });
        poll.start(10);
        QTest::keyClicks(control<QLineEdit>(window, "txtOp1"), QStringLiteral("x"));
        QTest::mouseClick(control<QPushButton>(window, "cmdSum"), Qt::LeftButton);
        QVERIFY2(scale > 0, "no prompt was shown");
        QVERIFY2(whole(shown, scale), qPrintable(describe(shown, scale)));
    }
};

QTEST_MAIN(DevicePixelsTest)
#include "device_pixels_test.moc"
