// SPDX-License-Identifier: MIT
// The keyboard manners of the operand boxes that Qt's line edit does not have
// on its own.
//
// Alt held with a printable key types nothing: the window has no access keys,
// and a user who tries Alt+S as a shortcut must not find an "s" in the
// operand. AltGr, which Qt reports without the Alt modifier, still types the
// third-level characters of the keyboard layout ("@" and "€" on a Spanish
// keyboard). Shift+F10 opens the box's context menu, as the Menu key does,
// and Escape closes that menu even while Shift is reported held.
//
// It changes nothing else a box does; Qt's line edit handles every other key.
#pragma once

#include <QObject>

namespace quanvel::window {

class TextBoxKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quanvel::window
