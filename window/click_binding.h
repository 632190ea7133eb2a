// SPDX-License-Identifier: MIT
// The one road from a button's Click to the command behind it.
//
// Mouse clicks and keyboard presses of a button both end in its clicked
// signal, so binding there serves both. This is also the one place where an
// exception from a command is caught: nothing may cross Qt's event loop, so
// whatever a command throws is stopped here and handed on as a call to the
// failure handler. The binding does not decide what a failure means for the
// program; the handler does.
#pragma once

#include <functional>

class QAbstractButton;

namespace quanvel::window {

// Runs command on every Click of button; Alt+Space is not a Click
// (button_keys.h). If the command throws, it stops there
// and onUnexpectedFailure runs once the exception has been dropped. The
// handler must not throw; if it does, the program terminates rather than let
// the exception into the event loop.
void bindClick(QAbstractButton& button, std::function<void()> command,
               std::function<void()> onUnexpectedFailure);

}  // namespace quanvel::window
