// SPDX-License-Identifier: MIT
// The program's one handler of the events Qt takes from the window system,
// before Qt delivers them. Qt keeps a single such handler, the first one
// installed, and ignores later ones, so each of the program's needs (the
// drawn frames' buttons behind a box, the close of a window behind a box)
// adds a hook here instead of installing a handler of its own.
//
// A hook is kept for as long as the object it is added with lives. It sees
// every event first; when it returns true the event was its own, and Qt
// never delivers it.
#pragma once

#include <qpa/qwindowsysteminterface_p.h>

#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

class QObject;

namespace quanvel::platform {

using WindowSystemEvent = QWindowSystemInterfacePrivate::WindowSystemEvent;

class WindowSystemHooks final : public QWindowSystemEventHandler {
public:
    using Hook = std::function<bool(WindowSystemEvent&)>;

    WindowSystemHooks();
    ~WindowSystemHooks() override;

    WindowSystemHooks(const WindowSystemHooks&) = delete;
    WindowSystemHooks& operator=(const WindowSystemHooks&) = delete;

    // Adds hook for as long as owner lives.
    void add(QObject& owner, Hook hook);

    bool sendEvent(WindowSystemEvent* event) override;

private:
    std::vector<std::pair<QPointer<QObject>, Hook>> hooks;
};

}  // namespace quanvel::platform
