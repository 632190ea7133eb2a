// SPDX-License-Identifier: MIT
#include "window/normal_window_state.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace quanvel::window {

bool NormalWindowState::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<QWidget*>(watched);
    if (window == nullptr || event->type() != QEvent::WindowStateChange) {
        return false;
    }
    constexpr Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (window->windowState() & enlarged) {
        // Asked for after the change has been delivered, so that the window
        // system sees the return to normal as a request of its own.
        QTimer::singleShot(0, window, [window, enlarged] {
            window->setWindowState(window->windowState() & ~enlarged);
        });
    }
    return false;
}

}  // namespace quanvel::window
