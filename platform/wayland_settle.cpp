// SPDX-License-Identifier: MIT
#include "platform/wayland_settle.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client-core.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QLatin1String>

namespace quanvel::platform {

void settleWaylandConnection() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return;
    }
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native == nullptr) {
        return;
    }
    auto* display = static_cast<wl_display*>(
        native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
    if (display == nullptr) {
        return;
    }
    // Sends what is still queued, then reads and dispatches until the
    // compositor has answered everything sent before. A broken connection
    // makes it return at once.
    wl_display_roundtrip(display);
}

}  // namespace quanvel::platform
