#pragma once

#include <QColor>

namespace images {

// Colour contrast as a reader's eye takes it (WCAG 2: relative luminance, and the ratio of the
// lighter to the darker plus 0.05 each, from 1 to 21). Text reads at 4.5:1, large text and
// greyed entries at 3:1.
double ContrastRatio(const QColor& a, const QColor& b);

// `share` (0 to 1) of `top` laid over `ground`.
QColor Mixed(const QColor& top, const QColor& ground, double share);

// `colour` as it is where it reads at `ratio` against `ground`; otherwise moved toward `toward`
// in small steps until it does, or `toward` itself.
QColor ReadableOn(const QColor& colour, const QColor& ground, double ratio, const QColor& toward);

} // namespace images
