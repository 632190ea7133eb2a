// SPDX-License-Identifier: MIT
#include "platform/display_session.h"

#include <QGuiApplication>
#include <QString>

#include "platform/close_request_filter.h"
#include "platform/compositor_frames.h"
#include "platform/display_connection.h"
#include "platform/drawn_frames.h"
#include "platform/gtk_accessibility.h"
#include "platform/modal_keyboard.h"
#include "platform/wayland_settle.h"
#include "platform/window_system_hooks.h"

namespace quanvel::platform {

DisplaySession::DisplaySession() {
    framesMissingOnWayland = leaveFramesToCompositorOrProgram();
    keepGtkOffTheAccessibilityBus();
    holdQtMessages();
}

DisplaySession::~DisplaySession() {
    if (!open) {
        releaseQtMessages();
    }
}

OpenDisplay DisplaySession::opened(const std::optional<std::string>& buttonLayout) {
    if (!open) {
        open = true;
        releaseQtMessages();
    }
    // Qt may have fallen back to another platform whose window manager
    // draws the frames.
    const bool onWayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return OpenDisplay(onWayland, framesMissingOnWayland && onWayland, buttonLayout);
}

OpenDisplay::OpenDisplay(bool onWayland, bool drawFrames,
                         const std::optional<std::string>& buttonLayout)
    : windowSystemHooks(std::make_unique<WindowSystemHooks>()),
      // The desktop's button layout is read once, here, and only where the
      // program draws the bar.
      drawnFrames(drawFrames ? std::make_unique<DrawnFramesScope>(
                                   *windowSystemHooks, buttonLayoutOfDesktop(buttonLayout))
                             : nullptr),
      modalKeyboard(onWayland ? std::make_unique<ModalKeyboardScope>(*windowSystemHooks)
                              : nullptr) {}

void OpenDisplay::endOnCloseRequest(QWidget& window) const {
    watchCloseRequests(window, *windowSystemHooks);
}

OpenDisplay::~OpenDisplay() {
    drawnFrames.reset();
    modalKeyboard.reset();
    settleWaylandConnection();
}

}  // namespace quanvel::platform
