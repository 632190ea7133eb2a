// SPDX-License-Identifier: MIT
// What the window needs of the whole process, set up once at start-up: the
// application's name, version and desktop identity, the accessible
// interfaces of the window's own classes, and the face that stands in for the
// window's font. The widget tests call the same function, so they see the
// window as the program shows it.
//
// It creates no window and loads no translation; the program's entry does.
#pragma once

namespace quanvel::window {

// Call once, after the application object exists and before any window.
void setUpApplication();

}  // namespace quanvel::window
