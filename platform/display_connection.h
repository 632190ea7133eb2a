// SPDX-License-Identifier: MIT
// Works around Qt's answer to a display it cannot open (English advice to
// reinstall the program, then an abort with a core dump); needed as long as
// Qt ends the process itself there.
//
// Between holdQtMessages() and releaseQtMessages() Qt's messages are held
// back; a fatal one (no display, or one that does not answer) prints
// noDisplayMessage on standard error and ends the process with
// noDisplayStatus. Released, the held messages go on to the usual handler
// unchanged.
#pragma once

namespace quanvel::platform {

inline constexpr int noDisplayStatus = 1;
inline constexpr char noDisplayMessage[] =
    "quanvel: no se puede abrir la pantalla; hace falta una sesión gráfica (X11 o Wayland).";

void holdQtMessages();
void releaseQtMessages();

}  // namespace quanvel::platform
