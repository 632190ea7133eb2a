// SPDX-License-Identifier: MIT
// Works around Qt blocking the window manager's close request for a window
// behind an application-modal box (X11); can go when Qt lets WM_DELETE_WINDOW
// through a modal block, or the program stops running on X11.
//
// While a modal box is up, the X11 close request for the watched window ends
// the event loop with status 0, as closing the window does at any other time.
// So does a close of the window by the program's own drawn frame (any
// platform). Without a box up Qt's own handling applies.
#pragma once

class QWidget;

namespace quanvel::platform {

// Watches window's close requests for as long as the window lives.
void watchCloseRequests(QWidget& window);

}  // namespace quanvel::platform
