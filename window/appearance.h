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

#include "window/colour_contrast.h"

namespace quanvel::window {

enum class ColourScheme { unspecified, light, dark };

struct Appearance {
    ColourScheme scheme = ColourScheme::unspecified;
    bool highContrast = false;

    friend bool operator==(const Appearance&, const Appearance&) = default;
};

// Gives the application the palette and the edges of appearance, and gives
// them again whenever the platform theme changes the application's palette
// (a desktop's scheme changed while the program runs). The first call keeps
// Qt's own style, to which an unspecified appearance returns; its palette is
// the platform theme's as it is at each call.
void applyAppearance(const Appearance& appearance);

}  // namespace quanvel::window
