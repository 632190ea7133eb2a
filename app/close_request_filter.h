// SPDX-License-Identifier: MIT
// Lets the window system's close request end the program while a message box
// is up.
//
// Qt blocks every window behind an application-modal box, close requests
// from the window manager included, so a user who clicks the window's close
// box (or a session that closes its windows) would otherwise find the program
// deaf until the box is answered. This filter sees the X11 WM_DELETE_WINDOW
// message for the adder window and, only while a modal box blocks it, ends
// the event loop with status 0, as closing the window does at any other time.
// Without a box up it does nothing and Qt's own handling applies; on
// platforms other than X11 it is not installed.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>

class QWidget;

namespace quanvel::app {

class CloseRequestFilter final : public QAbstractNativeEventFilter {
public:
    // Installs itself on the application for as long as it lives, when the
    // program runs on X11.
    explicit CloseRequestFilter(const QWidget& window);
    ~CloseRequestFilter() override;

    CloseRequestFilter(const CloseRequestFilter&) = delete;
    CloseRequestFilter& operator=(const CloseRequestFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& window;
    std::uint32_t protocolsAtom = 0;
    std::uint32_t deleteWindowAtom = 0;
    bool installed = false;
};

}  // namespace quanvel::app
