// SPDX-License-Identifier: MIT
// Keeps the keyboard with an application-modal window of the program on
// Wayland, so that Return and Escape answer the prompt whatever the user
// pressed behind it. Qt's X11 plugin does this by itself (it hands the focus
// of a blocked window to the modal window); Qt's Wayland plugin (6.4, 6.8)
// does not, and a compositor that activates the blocked window on a press
// sends it the keys, which Qt then drops. Three ways, as each compositor
// allows:
// - mutter: the modal window is marked a modal dialog of its parent through
//   gtk_shell1's gtk_surface1.set_modal, and mutter never activates the
//   parent while it is up, as for GNOME's own dialogs. Built for Qt before
//   6.8 alone: Qt 6.8 marks it itself through xdg_dialog_v1, which mutter 48
//   and later offer.
// - a compositor that honours activation requests (KWin): when a blocked
//   window becomes active, the modal window asks to be activated.
// - any other (sway, whose default ignores such requests): a key sent to a
//   blocked window goes to the modal window.
// The first two can go once the oldest supported Qt marks modal windows to
// the compositor; the last once Qt's Wayland plugin relays the focus as its
// X11 plugin does.
//
// The compositor's globals are read when the first such window is shown, so
// start-up costs nothing.
#pragma once

#include <memory>

namespace quanvel::platform {

class ModalKeyboard;
class WindowSystemHooks;

// Keeps the keyboard with every application-modal window shown until the
// scope ends.
class ModalKeyboardScope final {
public:
    // hooks outlives the scope.
    explicit ModalKeyboardScope(WindowSystemHooks& hooks);
    ~ModalKeyboardScope();

    ModalKeyboardScope(const ModalKeyboardScope&) = delete;
    ModalKeyboardScope& operator=(const ModalKeyboardScope&) = delete;

private:
    std::unique_ptr<ModalKeyboard> marks;
};

}  // namespace quanvel::platform
