// SPDX-License-Identifier: MIT
#include "platform/window_system_hooks.h"

#include <QObject>
#include <algorithm>

namespace quanvel::platform {

WindowSystemHooks::WindowSystemHooks() {
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
}

WindowSystemHooks::~WindowSystemHooks() {
    QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this);
}

void WindowSystemHooks::add(QObject& owner, Hook hook) {
    hooks.emplace_back(&owner, std::move(hook));
}

bool WindowSystemHooks::sendEvent(WindowSystemEvent* event) {
    std::erase_if(hooks, [](const auto& entry) { return entry.first.isNull(); });
    // A hook may add another (a window shown by it): walk a copy.
    const auto current = hooks;
    for (const auto& [owner, hook] : current) {
        if (!owner.isNull() && hook(*event)) {
            return true;
        }
    }
    return QWindowSystemEventHandler::sendEvent(event);
}

}  // namespace quanvel::platform
