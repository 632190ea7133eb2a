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

// A fixed-size window kept whole in device pixels: the size it is fixed at,
// grown as wholeInDevicePixels grows it, and what that growth was, so that a
// new scale starts again from the size asked for. The adder window and the
// prompt each own one.
class WholeFixedSize final {
public:
    // Fixes window's size at wanted, grown to whole device pixels at its
    // scale.
    void fix(QWidget& window, QSize wanted);

    // The size last asked for, without the growth.
    [[nodiscard]] QSize wanted(const QWidget& window) const;

    // Called with each of the window's events: at a new scale (Qt 6.6 and
    // later say so with an event of their own; before, a change of screen
    // is the only way the scale changes) the window is fixed again from the
    // size asked for.
    //
    // Workaround: sway (1.10, with Qt 6.8) may configure a window at the
    // size it had before it took a new scale and grew, and Qt takes that
    // size; the window then asks for its own size again. Can go once Qt
    // keeps a fixed size against a compositor's configure.
    void follow(QWidget& window, const QEvent& event);

private:
    QSize growth;
};

}  // namespace quanvel::window
