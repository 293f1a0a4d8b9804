#pragma once

#include <QRect>
#include <QSize>
#include <vector>

namespace app {

// Where the bar's titles go, as a flow layout places its items: in order, as many on a row as the
// width leaves room for, each row as high as the highest title, and a title wider than the room
// on a row of its own. A title of empty size (hidden) gets an empty rectangle and no room.
struct TitleMargins {
    int left = 0;    // before the first title of a row
    int top = 0;     // above the first row
    int right = 0;   // after the last title of a row
    int spacing = 0; // between two titles of a row
};

struct TitleRows {
    std::vector<QRect> rects; // one a title, in the bar's coordinates
    int height = 0;           // of the rows together; 0 with no title shown
};

TitleRows layOutTitles(const std::vector<QSize>& sizes, int width, const TitleMargins& margins);

// The index of the rectangle that holds `point`, or -1.
int titleIndexAt(const std::vector<QRect>& rects, QPoint point);

// The shown title `step` places after (or, negative, before) the one at `index` in the bar's
// order, round from the last to the first; from an index that is not shown, the first shown one.
// -1 when none is shown.
int neighbourOf(const std::vector<QRect>& rects, int index, int step);

} // namespace app
