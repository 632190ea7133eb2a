// SPDX-License-Identifier: MIT
// Works around Qt blocking the window system's close request for a window
// behind an application-modal box:
//
// - X11 (Qt 6.4 and 6.8): Qt drops WM_DELETE_WINDOW for a blocked window.
//   Can go when Qt lets it through a modal block, or the program stops
//   running on X11.
// - Wayland from Qt 6.5 on (Debian has 6.4 and 6.8): the Wayland plugin
//   hands the compositor's xdg_toplevel close to the window-system
//   interface, which drops it for a blocked window; Qt 6.4's called
//   QWindow::close() itself, which the watch below sees. Built only against
//   those Qt versions; can go when Qt lets the close through a modal block.
//
// While a modal box is up, the close request for the watched window ends the
// event loop with status 0, as closing the window does at any other time.
// So does a close of the window by the program's own drawn frame (any
// platform). Without a box up Qt's own handling applies.
#pragma once

class QWidget;

namespace quanvel::platform {

class WindowSystemHooks;

// Watches window's close requests for as long as the window lives; hooks
// outlives the window.
void watchCloseRequests(QWidget& window, WindowSystemHooks& hooks);

}  // namespace quanvel::platform
