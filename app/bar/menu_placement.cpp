/*
 * Picks the side of the title, cuts the height to the room there, then shifts the result sideways
 * into the area.
 */
#include "app/bar/menu_placement.h"

#include <algorithm>

namespace app {

QRect menuPlacement(const QRect& title, const QSize& wanted, const QRect& area)
{
    const int below = area.bottom() - title.bottom(); // the rows free under the title
    const int above = title.top() - area.top();       // and over it
    QRect place(QPoint(title.left(), 0), QSize(std::min(wanted.width(), area.width()), 0));
    // With the area's rows 0 to 999 and the title on 500 to 519, 480 rows are free below and 500
    // above: a menu 600 high goes above, cut to 500.
    if (wanted.height() <= below || (wanted.height() > above && below >= above)) {
        place.setTop(title.bottom() + 1);
        place.setHeight(std::min(wanted.height(), std::max(below, 0)));
    } else {
        place.setHeight(std::min(wanted.height(), std::max(above, 0)));
        place.moveBottom(title.top() - 1);
    }
    if (place.right() > area.right())
        place.moveRight(area.right());
    if (place.left() < area.left())
        place.moveLeft(area.left());
    return place;
}

} // namespace app
