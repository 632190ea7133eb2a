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

class QEvent;
class QWidget;

namespace quanvel::window {

// The smallest size, no smaller than logical, whose sides times
// devicePixelRatio are whole; logical where that is more than 8 pixels away.
[[nodiscard]] QSize wholeInDevicePixels(QSize logical, qreal devicePixelRatio);

// Workaround: sway (1.10, with Qt 6.8) may configure a window at the size
// it had before it took a new scale and grew to whole device pixels, and Qt
// takes that size. Called with each event of a fixed-size window, it has
// the window ask for its own size again. Can go once Qt keeps a fixed size
// against a compositor's configure.
void keepFixedSize(QWidget& window, const QEvent& event);

}  // namespace quanvel::window
