// SPDX-License-Identifier: MIT
// Works around Qt's Wayland plugin hanging at exit when its reader thread is
// stopped while holding a prepared read (Qt 6.4 and 6.8, Debian 12 and 13:
// without it, 1 to 8 of 9 closes on 6.8 left the process hanging); can go
// when Qt's clean-up cancels that read itself.
//
// One round trip with the compositor once the windows are gone leaves nothing
// on its way to the process, so Qt's clean-up finds both of its Wayland
// threads idle. ARCHITECTURE.md tells the race. It does nothing on other
// platforms and sets no time limit, as Qt's own start-up sets none.
#pragma once

namespace quanvel::platform {

// Call after the event loop has ended and the windows are destroyed, while
// the application object still exists.
void settleWaylandConnection();

}  // namespace quanvel::platform
