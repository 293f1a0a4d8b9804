/*
 * Flows the titles into rows of one height and looks up places in the result. Rectangles keep the
 * index of their size, with an empty one for a title that is not shown, so an index found here
 * also fits the caller's list.
 */
#include "app/bar/title_layout.h"

#include <algorithm>

namespace app {

TitleRows layOutTitles(const std::vector<QSize>& sizes, int width, const TitleMargins& margins)
{
    int rowHeight = 0;
    for (const QSize& size : sizes)
        rowHeight = std::max(rowHeight, size.height());
    const int right = width - margins.right;
    TitleRows rows;
    rows.rects.resize(sizes.size());
    int x = margins.left;
    int y = margins.top;
    bool any = false;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i].isEmpty())
            continue;
        // The first title of a row never wraps, so one wider than the bar gets a row without
        // leaving an empty one above it.
        if (x > margins.left && x + sizes[i].width() > right) {
            x = margins.left;
            y += rowHeight;
        }
        rows.rects[i] = QRect(QPoint(x, y), QSize(sizes[i].width(), rowHeight));
        x += sizes[i].width() + margins.spacing;
        any = true;
    }
    // The margins are left out: two rows of 20 under a top margin of 3 end with y at 23, giving
    // 40.
    rows.height = any ? y - margins.top + rowHeight : 0;
    return rows;
}

int titleIndexAt(const std::vector<QRect>& rects, QPoint point)
{
    const auto found = std::find_if(rects.begin(), rects.end(),
                                    [&](const QRect& rect) { return rect.contains(point); });
    return found == rects.end() ? -1 : static_cast<int>(found - rects.begin());
}

int neighbourOf(const std::vector<QRect>& rects, int index, int step)
{
    std::vector<int> shown;
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (!rects[i].isEmpty())
            shown.push_back(static_cast<int>(i));
    if (shown.empty())
        return -1;
    const auto at = std::find(shown.begin(), shown.end(), index);
    // An index that is not shown, -1 included, gives the first shown title whatever the step.
    if (at == shown.end())
        return shown.front();
    const int count = static_cast<int>(shown.size());
    const int from = static_cast<int>(at - shown.begin());
    // The remainder of a negative number is negative in C++, hence the added count: from 0 of 3,
    // step -1 gives -1, then 2, the last.
    return shown[static_cast<std::size_t>(((from + step) % count + count) % count)];
}

} // namespace app
