// SPDX-License-Identifier: MIT
#include "platform/display_session.h"

#include <QGuiApplication>
#include <QString>

#include "platform/close_request_filter.h"
#include "platform/compositor_frames.h"
#include "platform/display_connection.h"
#include "platform/drawn_frames.h"
#include "platform/wayland_settle.h"
#include "platform/window_system_hooks.h"

namespace quanvel::platform {

DisplaySession::DisplaySession() {
    framesMissingOnWayland = leaveFramesToCompositorOrProgram();
    holdQtMessages();
}

DisplaySession::~DisplaySession() {
    if (!open) {
        releaseQtMessages();
    }
}

OpenDisplay DisplaySession::opened() {
    if (!open) {
        open = true;
        releaseQtMessages();
    }
    // Qt may have fallen back to another platform whose window manager
    // draws the frames.
    return OpenDisplay(framesMissingOnWayland &&
                       QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
}

OpenDisplay::OpenDisplay(bool drawFrames)
    : windowSystemHooks(std::make_unique<WindowSystemHooks>()),
      drawnFrames(drawFrames ? std::make_unique<DrawnFramesScope>(*windowSystemHooks) : nullptr) {}

void OpenDisplay::endOnCloseRequest(QWidget& window) const {
    watchCloseRequests(window, *windowSystemHooks);
}

OpenDisplay::~OpenDisplay() {
    drawnFrames.reset();
    settleWaylandConnection();
}

}  // namespace quanvel::platform
