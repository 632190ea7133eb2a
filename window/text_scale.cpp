// SPDX-License-Identifier: MIT
#include "window/text_scale.h"

#include <QApplication>
#include <QFont>
#include <QWidget>
#include <algorithm>

#include "window/adder_window.h"

namespace quanvel::window {

void applyTextScale(double scale) {
    static const QFont unscaled = QApplication::font();
    const double textScale = std::clamp(scale, smallestTextScale, largestTextScale);
    QFont font = unscaled;
    if (unscaled.pointSizeF() > 0) {
        font.setPointSizeF(unscaled.pointSizeF() * textScale);
    } else {
        font.setPixelSize(qRound(unscaled.pixelSize() * textScale));
    }
    QApplication::setFont(font);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<AdderWindow*>(widget)) {
            window->setTextScale(textScale);
        }
    }
}

}  // namespace quanvel::window
