// SPDX-License-Identifier: MIT
#include "window/application_setup.h"

#include <QAccessible>
#include <QFont>
#include <QGuiApplication>
#include <QString>

#include "window/adder_window.h"
#include "window/application_identity.h"
#include "window/control_table.h"

namespace quanvel::window {

void setUpApplication() {
    // The title goes in the application's name, not its display name: Qt
    // would append a display name to the window's caption.
    QGuiApplication::setApplicationName(QString::fromUtf8(applicationTitle));
    QGuiApplication::setApplicationVersion(QString::fromUtf8(applicationVersion));
    // Lets the desktop match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(applicationId));
    QAccessible::installFactory(accessibleInterface);
    QFont::insertSubstitution(QString::fromUtf8(largeFontFamily),
                              QString::fromUtf8(largeFontStandIn));
}

}  // namespace quanvel::window
