#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace app {

// The index of the screen nearest to `point` (0 away when a screen holds it), of screens in the
// order given; on equal distances the first. -1 when there is none.
int nearestScreen(const QList<QRect>& screens, QPoint point);

} // namespace app
