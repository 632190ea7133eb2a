// SPDX-License-Identifier: MIT
// Works around two faults of the frame that Qt's Wayland plugin draws itself
// where the compositor draws none (GNOME's mutter, Weston): to decide whether
// it may draw one, Qt 6.4 loads its OpenGL client-buffer integration (EGL,
// Mesa, LLVM: some 54 MB and 100 ms; Qt 6.8 no longer does), and its frame
// always offers maximize, on Qt 6.4 and 6.8 alike, which ends a fixed-size
// window on Weston with a protocol error, does nothing on mutter 43 and fills
// the screen on mutter 48. Can go when Qt's frame follows the window's
// maximize hint.
//
// Whenever Qt would start on Wayland, Qt is told never to draw frames
// (QT_WAYLAND_DISABLE_WINDOWDECORATION), and the compositor is asked whether it
// draws them (it offers xdg-decoration). Where it does not, the program draws
// its own (drawn_frames.h). When Qt is told to use another platform, when the
// variable is already set, or when Qt is handed its connection, Qt decides as
// it would. bench/README.md has the measurements.
#pragma once

namespace quanvel::platform {

// Call before the application object exists: Qt reads the variable once.
// True when Qt, should it start on Wayland, draws no frames and the
// compositor draws none either, so that the program must draw them.
[[nodiscard]] bool leaveFramesToCompositorOrProgram();

}  // namespace quanvel::platform
