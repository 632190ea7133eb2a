// SPDX-License-Identifier: MIT
// Contrast read from what a widget draws, not from its palette: the
// background of an area is its commonest colour, and its text or edge is
// the pixel that stands out most from it, as WCAG measures both.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <algorithm>

#include "contrast/colour_contrast.h"

namespace quanvel::testing {

// The colour that most pixels of area have.
inline QColor commonestColour(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    QRgb commonest = 0;
    int most = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xff000000U;
            const int count = ++counts[pixel];
            if (count > most) {
                most = count;
                commonest = pixel;
            }
        }
    }
    return QColor::fromRgb(commonest);
}

// The highest contrast of any pixel of area against background.
inline double strongestContrast(const QImage& image, const QRect& area, const QColor& background) {
    double strongest = 1.0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            strongest =
                std::max(strongest, contrast::contrastRatio(image.pixelColor(x, y), background));
        }
    }
    return strongest;
}

// The text's contrast in area: its strongest pixel against the area's
// commonest colour.
inline double textContrast(const QImage& image, const QRect& area) {
    return strongestContrast(image, area, commonestColour(image, area));
}

}  // namespace quanvel::testing
