// SPDX-License-Identifier: MIT
// Lets the program's conversation with a Wayland compositor come to rest
// before Qt closes the connection, so that the program always ends.
//
// Qt 6.4's Wayland plugin reads the compositor's messages in two threads of
// its own. The main thread prepares each read of the first of them on its
// behalf, and libwayland completes a read only once every thread that has
// prepared one reads or gives up. When the event loop ends just after such a
// hand-over, and Qt's clean-up stops that thread before it has run (a busy
// machine; no session bus whose goodbyes would give it time), the thread
// leaves without giving its read back. Any message still on its way from the
// compositor then (the answers to the window being taken down, a key release)
// makes the second thread wait for that read forever, and Qt's clean-up waits
// for the second thread: the process stays, windowless, for good. One round
// trip with the compositor, once the window is gone, cannot complete before
// the first thread has taken up its read, and leaves nothing on its way, so
// Qt's clean-up finds both threads idle.
//
// It does nothing on other platforms, and it sets no time limit: it waits for
// the compositor's answer as Qt's own start-up does.
#pragma once

namespace quanvel::app {

// Call after the event loop has ended and the windows are destroyed, while
// the application object still exists.
void settleWaylandConnection();

}  // namespace quanvel::app
