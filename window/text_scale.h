// SPDX-License-Identifier: MIT
// The desktop's text size, applied to the whole program: the application's
// font (the buttons', the prompts' and the drawn title bar's) and every
// adder window's layout and 12-point fonts grow together, so the window
// keeps its proportions and every number still fits its box.
//
// Scales below 1 are taken as 1 and above 3 as 3: the window is laid out
// for its size and up, and GNOME's own range ends at 3.
#pragma once

namespace quanvel::window {

inline constexpr double smallestTextScale = 1.0;
inline constexpr double largestTextScale = 3.0;

// The first call keeps the application's font as the one for scale 1.
void applyTextScale(double scale);

}  // namespace quanvel::window
