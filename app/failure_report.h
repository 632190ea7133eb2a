// SPDX-License-Identifier: MIT
// The top-level failure report: what the user sees when a command fails in a
// way that no command foresees (running out of memory, say). It says so in a
// message box and then ends the program with a failure status.
//
// Foreseen problems, such as an operand that is not a number or an overflow,
// never come here: the Sum command answers those itself and the program goes
// on.
#pragma once

class QWidget;

namespace quanvel::app {

inline constexpr int unexpectedFailureStatus = 1;

// Shows the report over window, then makes the event loop return
// unexpectedFailureStatus; no further event is handled.
void reportUnexpectedFailure(QWidget* window) noexcept;

}  // namespace quanvel::app
