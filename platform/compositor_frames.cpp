// SPDX-License-Identifier: MIT
#include "platform/compositor_frames.h"

#include <wayland-client.h>

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <cstring>

namespace quanvel::platform {
namespace {

// The compositor's global for drawing frames on the server side.
constexpr char decorationManagerInterface[] = "zxdg_decoration_manager_v1";

void noteGlobal(void* data, wl_registry* /*registry*/, std::uint32_t /*name*/,
                const char* interface, std::uint32_t /*version*/) {
    if (std::strcmp(interface, decorationManagerInterface) == 0) {
        *static_cast<bool*>(data) = true;
    }
}

void ignoreRemovedGlobal(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

// Whether Qt would start on Wayland: told to use one of its Wayland
// platforms, or told nothing in a session that offers a Wayland display or
// calls itself a Wayland session, as Qt 6.4 chooses. Anywhere else no
// connection is tried, so nothing is printed about a missing compositor.
bool mayUseWayland() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) {
        return platform.startsWith("wayland");
    }
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

// Asks the compositor that Qt would connect to, over a short connection of its
// own, whether it draws frames. (WAYLAND_SOCKET, a connection handed to the
// program once, is Qt's alone; the caller leaves that case to Qt.)
bool compositorDrawsFrames() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return false;
    }
    bool offered = false;
    static const wl_registry_listener listener = {noteGlobal, ignoreRemovedGlobal};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    // The compositor lists all its globals in answer to the registry request,
    // before it answers the round trip.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered && offered;
}

}  // namespace

bool leaveFramesToCompositorOrProgram() {
    if (!mayUseWayland() || qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION") ||
        qEnvironmentVariableIsSet("WAYLAND_SOCKET")) {
        return false;
    }
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    return !compositorDrawsFrames();
}

}  // namespace quanvel::platform
