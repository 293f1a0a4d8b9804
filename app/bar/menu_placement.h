#pragma once

#include <QRect>
#include <QSize>

namespace app {

// Where a title's menu of size `wanted` goes on a screen whose free area is `area`, the title
// taking `title` (all in the screen's coordinates): under the title where it fits; else above it
// where it fits there; else on the side with more room, cut at the area's edge (the menu then
// scrolls). Its left edge is the title's, moved in where the menu would stand out of the area on
// the right or the left; a menu wider than the area is cut to it. The menu never covers its title.
QRect menuPlacement(const QRect& title, const QSize& wanted, const QRect& area);

} // namespace app
