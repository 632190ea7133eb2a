// SPDX-License-Identifier: MIT
// What the program sets up for the whole process, once, at start-up: the
// application's name, version and desktop identity, the accessible
// interfaces of the window's own classes, and the face that stands in for the
// window's font. The widget tests call the same function, so they see the
// program as it runs.
//
// It creates no window and loads no translation; the entry does those.
#pragma once

namespace quanvel::app {

// Call once, after the application object exists and before any window.
void setUpApplication();

}  // namespace quanvel::app
