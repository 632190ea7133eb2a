// SPDX-License-Identifier: MIT
#include "window/text_scale.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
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
    // Qt hands the new font to the widgets later, through posted events;
    // handed now, everything takes the new size at once, the drawn title
    // bar with the window, and nothing is drawn half changed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<AdderWindow*>(widget)) {
            window->setTextScale(textScale);
        }
    }
}

}  // namespace quanvel::window
