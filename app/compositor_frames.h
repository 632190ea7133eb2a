// SPDX-License-Identifier: MIT
// On a Wayland desktop whose compositor draws the windows' frames (title bar,
// borders, close button), keeps Qt from preparing to draw them itself.
//
// Qt 6.4's Wayland plugin, before it shows the first window, asks whether it
// could draw a frame on the client side, and to answer it loads its OpenGL
// client-buffer integration: EGL, a Mesa driver and the LLVM library behind
// it, about 50 MB resident, in a program whose widgets draw into shared memory
// and never use OpenGL. Where the compositor offers to draw frames itself (the
// xdg-decoration protocol: KDE Plasma, sway and most wlroots compositors),
// Qt asks it to and never draws one, so telling Qt not to prepare client-side
// frames (QT_WAYLAND_DISABLE_WINDOWDECORATION) changes nothing on screen and
// leaves the integration unloaded. Where the compositor offers no such thing
// (GNOME, Weston), Qt's own frame is the only one the window gets, and Qt is
// left as it is.
//
// It changes nothing when Qt is told to use another platform, when the
// variable is already set, or when no compositor answers.
#pragma once

namespace quanvel::app {

// Call before the application object exists: Qt reads the variable once,
// when it shows the first window.
void preferCompositorFrames();

}  // namespace quanvel::app
