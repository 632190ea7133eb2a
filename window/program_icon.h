// SPDX-License-Identifier: MIT
// The program's icon, the same drawing that the desktop entry names, for the
// window system to show beside the window's caption and in task switchers.
//
// It draws the icon that is built into the program; it does not look the
// icon up in the desktop's icon theme.
#pragma once

class QIcon;

namespace quanvel::window {

[[nodiscard]] QIcon programIcon();

}  // namespace quanvel::window
