// SPDX-License-Identifier: MIT
// Works around Qt 6.4's Wayland plugin loading its OpenGL client-buffer
// integration (EGL, Mesa, LLVM) only to decide whether it could draw window
// frames itself; can go when Qt stops loading it for a shared-memory window.
//
// Where the compositor draws the frames (it offers xdg-decoration), Qt is told
// not to prepare frames of its own (QT_WAYLAND_DISABLE_WINDOWDECORATION),
// which changes nothing on screen. Elsewhere, when Qt is told to use another
// platform, or when the variable is already set, nothing changes.
// bench/README.md has the measurements.
#pragma once

namespace quanvel::platform {

// Call before the application object exists: Qt reads the variable once.
void preferCompositorFrames();

}  // namespace quanvel::platform
