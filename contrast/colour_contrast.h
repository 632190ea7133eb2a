// SPDX-License-Identifier: MIT
// Contrast between two colours as WCAG 2 measures it (1:1 to 21:1), and the
// colour that reaches a given contrast with the least change, so that the
// program's greyed and dimmed texts stay greyed and dimmed, but readable.
// It knows colours only (Qt Gui's QColor, no widgets), so that the window's
// palettes and the drawn title bar share it without one layer reaching into
// the other; which ratio a text needs is the caller's to say.
#pragma once

#include <QColor>

namespace quanvel::contrast {

// The contrast that each kind of text, and an edge, is kept at, at least
// (WCAG 2's AA for text, AAA for text in high contrast, and non-text
// contrast for edges).
inline constexpr double textContrast = 4.5;
inline constexpr double highContrastText = 7.0;
inline constexpr double edgeContrast = 3.0;
// What the program adds to a text's least contrast: a glyph's edge pixels
// are blended with the background, and only its stems reach the text's
// colour.
inline constexpr double textContrastMargin = 0.6;

// WCAG 2's relative luminance of an sRGB colour, 0 (black) to 1 (white).
[[nodiscard]] double relativeLuminance(const QColor& colour);

// (lighter + 0.05) / (darker + 0.05), from 1 to 21.
[[nodiscard]] double contrastRatio(const QColor& first, const QColor& second);

// preferred where it reaches ratio against background; otherwise the colour
// nearest to it on the straight line from preferred to strongest that does.
// strongest is where the line ends, where even it falls short.
[[nodiscard]] QColor readableOn(const QColor& background, const QColor& preferred,
                                const QColor& strongest, double ratio);

// The colour part of the way from one to the other (0 gives from, 1 to).
[[nodiscard]] QColor blended(const QColor& from, const QColor& to, double part);

}  // namespace quanvel::contrast
