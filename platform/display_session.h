// SPDX-License-Identifier: MIT
// Everything the program does about the display server it runs on (X11 or a
// Wayland compositor), behind one interface whose types keep the order that
// Qt needs: a DisplaySession is made before the application object, opened
// once the application object exists, and the OpenDisplay it gives lives until
// the program's windows are gone.
//
// It does not choose the platform or the display; Qt does. It draws frames
// only where neither the compositor nor Qt draws them.
#pragma once

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace quanvel::platform {

class OpenDisplay;

class DisplaySession final {
public:
    // Before the application object: settles what Qt reads once at start-up,
    // and holds Qt's messages so that a display that cannot be opened ends
    // the program with one Spanish line instead of Qt's abort.
    DisplaySession();
    ~DisplaySession();

    DisplaySession(const DisplaySession&) = delete;
    DisplaySession& operator=(const DisplaySession&) = delete;

    // The application object exists, so the display is open. Qt's messages
    // go on as usual, the held ones first. buttonLayout is the desktop's
    // title-bar layout where the settings portal gave it.
    [[nodiscard]] OpenDisplay opened(const std::optional<std::string>& buttonLayout);

private:
    bool open = false;
    // Qt will draw no frames on Wayland, and the compositor draws none.
    bool framesMissingOnWayland = false;
};

class DrawnFramesScope;
class ModalKeyboardScope;
class WindowSystemHooks;

// The open display. Declare it after the application object and before the
// windows, so that it ends after them and before the application object.
// Where the session draws no window frames (GNOME's mutter and Weston on
// Wayland), every window and box shown while it lives gets one drawn by the
// program: caption, minimise where the window has it, close.
class OpenDisplay final {
public:
    // Lets the window system's close request for window end the program even
    // while a modal box blocks the window. The watch ends with the window.
    void endOnCloseRequest(QWidget& window) const;

    // The windows are gone: the compositor hears the last of them before Qt
    // closes the connection.
    ~OpenDisplay();

    OpenDisplay(const OpenDisplay&) = delete;
    OpenDisplay& operator=(const OpenDisplay&) = delete;

private:
    friend class DisplaySession;
    OpenDisplay(bool onWayland, bool drawFrames, const std::optional<std::string>& buttonLayout);

    std::unique_ptr<WindowSystemHooks> windowSystemHooks;
    std::unique_ptr<DrawnFramesScope> drawnFrames;
    std::unique_ptr<ModalKeyboardScope> modalKeyboard;
};

}  // namespace quanvel::platform
