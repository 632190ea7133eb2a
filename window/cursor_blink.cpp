// SPDX-License-Identifier: MIT
#include "window/cursor_blink.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace quanvel::window {

void applyCursorBlink(std::optional<int> flashMs) {
    // Below 0, the style hints give the platform theme's time again.
    QGuiApplication::styleHints()->setCursorFlashTime(flashMs.value_or(-1));
}

}  // namespace quanvel::window
