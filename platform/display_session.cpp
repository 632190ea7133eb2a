// SPDX-License-Identifier: MIT
#include "platform/display_session.h"

#include "platform/close_request_filter.h"
#include "platform/compositor_frames.h"
#include "platform/display_connection.h"
#include "platform/wayland_settle.h"

namespace quanvel::platform {

DisplaySession::DisplaySession() {
    preferCompositorFrames();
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
    return OpenDisplay{};
}

void OpenDisplay::endOnCloseRequest(QWidget& window) const { watchCloseRequests(window); }

OpenDisplay::~OpenDisplay() { settleWaylandConnection(); }

}  // namespace quanvel::platform
