/*
 * Finds the screen a point belongs to by comparing squared distances, which order the screens as
 * true distances would, without a root.
 */
#include "app/window/dpi_scaling.h"

#include <cstdint>

namespace app {

int nearestScreen(const QList<QRect>& screens, QPoint point)
{
    int nearest = -1;
    std::int64_t best = 0;
    for (int i = 0; i < screens.size(); ++i) {
        // right() and bottom() are the last pixels inside: for a screen of x 0 to 1919, x = 1920
        // is 1 away.
        const QRect& screen = screens[i];
        // The distance to the nearest pixel of the screen, squared.
        const std::int64_t dx = point.x() < screen.left()    ? screen.left() - point.x()
                                : point.x() > screen.right() ? point.x() - screen.right()
                                                             : 0;
        const std::int64_t dy = point.y() < screen.top()      ? screen.top() - point.y()
                                : point.y() > screen.bottom() ? point.y() - screen.bottom()
                                                              : 0;
        const std::int64_t distance = dx * dx + dy * dy;
        // The first screen is taken whatever its distance; the strict comparison then keeps the
        // earlier of equals.
        if (nearest < 0 || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    return nearest;
}

} // namespace app
