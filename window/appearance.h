// SPDX-License-Identifier: MIT
// The program's colours, as the desktop asks for them: the palette Qt's
// platform theme gives where the desktop says nothing or asks for light (as
// the theme has it now, not as it was at start), a dark palette, and a
// high-contrast one (black and white, with strong edges), for the whole
// application, so that the prompts and the drawn title bar follow. Wherever the desktop has said
// something, the edges of the boxes and buttons reach 3:1 against the window.
//
// In every scheme the result box's greyed text reaches 4.5:1 against its
// background (7:1 in high contrast): Qt's greyed text reaches 2:1 or less,
// and that box holds the program's one output. Selected text reaches the
// same against the selection.
//
// It reads nothing from the desktop: the caller says what the desktop asks.
#pragma once

#include "look/desktop_look.h"

namespace quanvel::window {

// Gives the application the palette and the edges of the colours that look
// asks for (its scheme and contrast; its text scale is text_scale.h's), and
// gives them again whenever the platform theme changes the application's
// palette (a desktop's scheme changed while the program runs). The first
// call keeps Qt's own style, to which a look that asks for no colours
// returns; its palette is the platform theme's as it is at each call.
void applyAppearance(const look::DesktopLook& look);

}  // namespace quanvel::window
