// SPDX-License-Identifier: MIT
// The desktop's text-cursor blink, given to the whole program: the operand
// boxes' cursor blinks at the desktop's pace, or stays still where the
// desktop turns blinking off, from the moment it is applied, in the box that
// has the keyboard too.
//
// It reads nothing from the desktop: the caller says what it asks
// (look/desktop_look.h). Where it asks nothing, Qt's own blink, or its
// platform theme's, comes back.
#pragma once

#include <optional>

namespace quanvel::window {

// flashMs: one whole cycle in milliseconds, 0 for a cursor that stays
// still, nothing for Qt's own.
void applyCursorBlink(std::optional<int> flashMs);

}  // namespace quanvel::window
