// SPDX-License-Identifier: MIT
// Keeps a fixed-size top-level window in its normal state.
//
// The adder window and the message box have a fixed size, and they do not
// advertise maximize to the window manager. Some window managers (openbox
// among them) still offer fullscreen for every normal window, which would
// leave the small window in a corner of a black screen. When the window
// manager puts a watched window into the maximized or fullscreen state, this
// asks for the normal state back at once. Minimizing is left alone.
#pragma once

#include <QObject>

namespace quanvel::window {

class NormalWindowState final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quanvel::window
