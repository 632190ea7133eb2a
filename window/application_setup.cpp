// SPDX-License-Identifier: MIT
#include "window/application_setup.h"

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QString>
#include <optional>

#include "window/adder_window.h"
#include "window/appearance.h"
#include "window/application_identity.h"
#include "window/control_table.h"
#include "window/font_faces.h"

namespace quanvel::window {

void setUpApplication() {
    // The title goes in the application's name, not its display name: Qt
    // would append a display name to the window's caption.
    QGuiApplication::setApplicationName(QString::fromUtf8(applicationTitle));
    QGuiApplication::setApplicationVersion(QString::fromUtf8(applicationVersion));
    // Lets the desktop match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(applicationId));
    QAccessible::installFactory(accessibleInterface);
    // The text boxes ask for the stand-in itself where it is installed
    // (font_faces.h); the substitution serves where it is not, as before.
    QFont::insertSubstitution(QString::fromUtf8(largeFontFamily),
                              QString::fromUtf8(largeFontStandIn));
    // The buttons draw with the face that Qt's fallback would find for a
    // generic default family; naming it spares Qt the search.
    if (const std::optional<QFont> resolved = withGenericFamilyResolved(QApplication::font())) {
        QApplication::setFont(*resolved);
    }
    // Qt's own look, with the result box's greyed text made readable.
    applyAppearance({});
}

}  // namespace quanvel::window
