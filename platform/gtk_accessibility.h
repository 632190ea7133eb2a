// SPDX-License-Identifier: MIT
// Works around a second entry for the program on the accessibility bus.
// Where Qt loads its GTK 3 platform theme (Debian's qt6-gtk-platformtheme, a
// Recommends of libqt6gui6, loaded on GNOME), the theme initialises GTK, and
// GTK's accessibility bridge registers the process as an application of its
// own: an empty "quanvel" (toolkit GTK, no children) listed before the real
// one, which tools that list applications find first. Qt's own bridge, which
// speaks for every window, does not read the variable that turns GTK's off.
// Can go when Qt's GTK theme initialises GTK without its accessibility.
#pragma once

namespace quanvel::platform {

// Call before the application object exists: GTK reads the variable when
// the platform theme initialises it.
void keepGtkOffTheAccessibilityBus();

}  // namespace quanvel::platform
