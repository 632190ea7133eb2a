// SPDX-License-Identifier: MIT
// What the widget tests of the program's look share: the application set up
// with the style the desktops give it, the look put back after each test,
// and the desktop's colour schemes as rows of a table.
#pragma once

#include <QApplication>
#include <QTest>

#include "window/appearance.h"
#include "window/application_setup.h"
#include "window/text_scale.h"

Q_DECLARE_METATYPE(quanvel::look::DesktopLook)

namespace quanvel::testing {

// The style the desktops give the program: Fusion, which it has on every
// desktop the tests run but Plasma, or the one QUANVEL_TEST_STYLE names
// (Breeze, which Plasma gives it). On the offscreen platform Qt picks the
// Windows style, whose greyed text is darker.
inline void setUpWithTheDesktopsStyle() {
    const QString style = qEnvironmentVariable("QUANVEL_TEST_STYLE", QStringLiteral("Fusion"));
    if (QApplication::setStyle(style) == nullptr) {
        qFatal("No style %s", qPrintable(style));
    }
    window::setUpApplication();
}

// Qt's own look at the usual text size, as where no desktop says anything.
inline void putTheLookBack() {
    window::applyAppearance({});
    window::applyTextScale(1.0);
}

// An "appearance" column with a row for each scheme a desktop can ask for,
// and one where it asks for none if wanted.
inline void addSchemeRows(bool withNoDesktop) {
    using look::ColourScheme;
    using look::DesktopLook;
    QTest::addColumn<DesktopLook>("appearance");
    if (withNoDesktop) {
        QTest::newRow("no desktop") << DesktopLook{};
    }
    QTest::newRow("light") << DesktopLook{.scheme = ColourScheme::light};
    QTest::newRow("dark") << DesktopLook{.scheme = ColourScheme::dark};
    QTest::newRow("high contrast") << DesktopLook{.highContrast = true};
    QTest::newRow("high contrast, dark")
        << DesktopLook{.scheme = ColourScheme::dark, .highContrast = true};
}

}  // namespace quanvel::testing
