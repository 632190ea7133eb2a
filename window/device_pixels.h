// SPDX-License-Identifier: MIT
// Window sizes that fill a whole number of device pixels at a fractional
// scale. A compositor shows a window of 105 logical pixels at 1.5 in 157
// rows, and shrinks the 158 that Qt draws to fit, which softens every
// glyph; at 106 it shows Qt's own 159 rows as they are. The program's
// windows have fixed sizes, so they grow to the next such size: by at most
// three pixels at the desktops' scales, at their right and bottom, where
// nothing is laid out. At whole scales nothing changes.
#pragma once

#include <QSize>

namespace quanvel::window {

// The smallest size, no smaller than logical, whose sides times
// devicePixelRatio are whole; logical where that is more than 8 pixels away.
[[nodiscard]] QSize wholeInDevicePixels(QSize logical, qreal devicePixelRatio);

}  // namespace quanvel::window
