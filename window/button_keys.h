// SPDX-License-Identifier: MIT
// The keyboard manners of the program's push buttons that Qt's own do not
// have: Alt+Space presses nothing. Desktops bind Alt+Space to the window
// menu; where the compositor does not take it (Weston), Qt would hand it to
// the focused button, which then clicks, as if Space alone had been pressed.
//
// It changes nothing else a button does: Space, Enter and the pointer press it
// as before.
#pragma once

class QAbstractButton;

namespace quanvel::window {

// For as long as button lives.
void ignoreAltSpace(QAbstractButton& button);

}  // namespace quanvel::window
