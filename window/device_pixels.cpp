// SPDX-License-Identifier: MIT
#include "window/device_pixels.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cmath>

namespace quanvel::window {
namespace {

int wholeSide(int logical, qreal devicePixelRatio) {
    // The desktops' own scales, quarters and thirds, find one within 3
    // pixels; a stranger scale with none near keeps the size, and the
    // compositor rounds it.
    constexpr int furthest = 8;
    for (int side = logical; side <= logical + furthest; ++side) {
        const qreal device = side * devicePixelRatio;
        if (std::abs(device - std::round(device)) < 1e-6) {
            return side;
        }
    }
    return logical;
}

}  // namespace

QSize wholeInDevicePixels(QSize logical, qreal devicePixelRatio) {
    if (devicePixelRatio <= 0 || devicePixelRatio == std::floor(devicePixelRatio)) {
        return logical;
    }
    return {wholeSide(logical.width(), devicePixelRatio),
            wholeSide(logical.height(), devicePixelRatio)};
}

void WholeFixedSize::fix(QWidget& window, QSize wanted) {
    const QSize whole = wholeInDevicePixels(wanted, window.devicePixelRatioF());
    growth = whole - wanted;
    if (window.minimumSize() != whole || window.maximumSize() != whole) {
        window.setFixedSize(whole);
    }
}

QSize WholeFixedSize::wanted(const QWidget& window) const { return window.size() - growth; }

void WholeFixedSize::follow(QWidget& window, const QEvent& event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    const bool newScale = event.type() == QEvent::DevicePixelRatioChange;
#else
    const bool newScale = event.type() == QEvent::ScreenChangeInternal;
#endif
    if (newScale) {
        fix(window, wanted(window));
    } else if (event.type() == QEvent::Resize && window.minimumSize() == window.maximumSize() &&
               window.size() != window.minimumSize()) {
        // After the resize has been handled, as a new request of the window's.
        QTimer::singleShot(0, &window, [target = QPointer<QWidget>(&window)] {
            if (target != nullptr && target->minimumSize() == target->maximumSize()) {
                target->resize(target->minimumSize());
            }
        });
    }
}

}  // namespace quanvel::window
