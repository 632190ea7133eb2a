// SPDX-License-Identifier: MIT
#include "window/program_icon.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace quanvel::window {

QIcon programIcon() {
    // Drawn with the SVG library itself rather than left to an icon-engine
    // plugin, which a desktop may not have installed.
    QSvgRenderer renderer(QStringLiteral(":/icons/dev.quanvel.Quanvel.svg"));
    QIcon icon;
    if (!renderer.isValid()) {
        return icon;
    }
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace quanvel::window
