// SPDX-License-Identifier: MIT
// What the user reads when the program cannot open the screen.
//
// Qt answers a missing or unreachable display (no DISPLAY or WAYLAND_DISPLAY,
// or a server that does not answer) with English diagnostics about
// reinstalling the application and an abort that dumps core. While the
// application connects to the display, this guard holds Qt's messages back;
// should the connection fail, it prints one Spanish line on standard error
// and ends the process with status 1 instead. Once the connection is made,
// the held messages go on to the usual handler unchanged.
//
// It does not choose the display or the platform: that stays with Qt.
#pragma once

namespace quanvel::app {

inline constexpr int noDisplayStatus = 1;
inline constexpr char noDisplayMessage[] =
    "quanvel: no se puede abrir la pantalla; hace falta una sesión gráfica (X11 o Wayland).";

class DisplayConnectionGuard final {
public:
    // Holds Qt's messages from now on; construct it just before the
    // application object.
    DisplayConnectionGuard();
    // Passes the held messages on, if connected() was not called.
    ~DisplayConnectionGuard();

    DisplayConnectionGuard(const DisplayConnectionGuard&) = delete;
    DisplayConnectionGuard& operator=(const DisplayConnectionGuard&) = delete;

    // The application object exists, so the display is open: Qt's messages go
    // to the usual handler again, the held ones first.
    void connected();

private:
    bool active = true;
};

}  // namespace quanvel::app
