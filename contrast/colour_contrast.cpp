// SPDX-License-Identifier: MIT
#include "contrast/colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace quanvel::contrast {
namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& first, const QColor& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor blended(const QColor& from, const QColor& to, double part) {
    const auto mix = [part](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * std::clamp(part, 0.0, 1.0)));
    };
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return {mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue())};
}

QColor readableOn(const QColor& background, const QColor& preferred, const QColor& strongest,
                  double ratio) {
    // Contrast grows along the line as long as strongest is the farther of
    // the two from the background, which is how callers choose it; a step of
    // 1/256 is below what a channel can show.
    constexpr int steps = 256;
    for (int step = 0; step <= steps; ++step) {
        const QColor candidate = blended(preferred, strongest, static_cast<double>(step) / steps);
        if (contrastRatio(candidate, background) >= ratio) {
            return candidate;
        }
    }
    return strongest.toRgb();
}

}  // namespace quanvel::contrast
