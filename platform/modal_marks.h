// SPDX-License-Identifier: MIT
// Tells a GNOME compositor (mutter) that an application-modal window of the
// program is a modal dialog of its parent, through gtk_shell1's
// gtk_surface1.set_modal. mutter then gives the keyboard to the dialog
// whenever the user activates its parent, by pointer or by keyboard, as it
// does for GNOME's own modal dialogs: the prompt keeps the keys that answer
// it. Without the mark, mutter 43 activates the blocked window and sends it
// the keys, which Qt drops for a window that a modal box blocks.
//
// Works around Qt's Wayland plugin (6.4) marking no dialog as modal to the
// compositor. Qt 6.8 marks it itself through xdg_dialog_v1 where the
// compositor has that protocol (mutter 48), and then nothing is done here;
// the unit can go once the oldest supported Qt does that.
//
// It asks the compositor for its globals only when the first such window is
// shown, so start-up costs nothing, and does nothing off Wayland or where the
// compositor has no gtk_shell1 (sway, KWin, Weston).
#pragma once

#include <memory>

namespace quanvel::platform {

class ModalMarks;

// Marks every application-modal window shown until the scope ends.
class ModalMarksScope final {
public:
    ModalMarksScope();
    ~ModalMarksScope();

    ModalMarksScope(const ModalMarksScope&) = delete;
    ModalMarksScope& operator=(const ModalMarksScope&) = delete;

private:
    std::unique_ptr<ModalMarks> marks;
};

}  // namespace quanvel::platform
