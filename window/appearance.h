// SPDX-License-Identifier: MIT
// The program's colours, as the desktop asks for them: the palette Qt gave
// it where the desktop says nothing, a dark palette, and a high-contrast one
// (black and white, with strong edges), for the whole application, so that
// the prompts and the drawn title bar follow. Wherever the desktop has said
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

// Gives the application the palette and the edges of appearance. The first
// call keeps Qt's own palette and style, to which an unspecified appearance
// returns.
void applyAppearance(const Appearance& appearance);

}  // namespace quanvel::window
