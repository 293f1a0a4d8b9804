#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace app {

inline constexpr int kDesignPixelsPerInch = 96;

// value x target / design, rounded to the nearest integer with halves away from zero.
int scaleForDpi(int value, int targetDpi, int designDpi = kDesignPixelsPerInch);

// The index of the screen nearest to `point` (0 away when a screen holds it), of screens in the
// order given; on equal distances the first. -1 when there is none.
int nearestScreen(const QList<QRect>& screens, QPoint point);

} // namespace app
