/*
 * Decides which separators among one parent's direct children are visible, in three passes:
 * leading ones, runs, trailing ones. Hidden entries count as absent, so separators on both sides
 * of one form a single run.
 */
#include "menu/line_reduction.h"

#include "menu/main_menu.h"
#include "menu/menu_item.h"

namespace menu {

// The three walks write the field directly; the menu is told once, at the end.
bool ReduceLines(TMenuItem& parent)
{
    const int count = parent.Count();
    bool changed = false;
    const auto setVisible = [&changed](TMenuItem& separator, bool visible) {
        if (separator.visible_ != visible) {
            separator.visible_ = visible;
            changed = true;
        }
    };

    // Leading separators.
    int first = 0;
    // If no visible entry is found, `first` stays 0 and every separator ends up hidden.
    for (int i = 0; i < count; ++i) {
        TMenuItem& child = parent.Items(i);
        if (!child.visible_)
            continue;
        if (!child.IsLine()) {
            first = i;
            break;
        }
        setVisible(child, false);
    }

    // Runs: of consecutive separators only the last one stays.
    TMenuItem* pending = nullptr;
    int last = first;
    for (int i = first; i < count; ++i) {
        TMenuItem& child = parent.Items(i);
        if (child.IsLine()) {
            if (pending && pending->visible_)
                setVisible(*pending, false);
            pending = &child;
        } else if (child.visible_) {
            // The run's last separator may have been hidden earlier. With A, a shown line, a
            // hidden line, B, the first line was just hidden, so the second must be shown or A and
            // B would touch.
            if (pending && !pending->visible_)
                setVisible(*pending, true);
            pending = nullptr;
            last = i;
        }
    }

    // Trailing separators.
    for (int i = count - 1; i >= last; --i) {
        TMenuItem& child = parent.Items(i);
        if (!child.visible_)
            continue;
        if (!child.IsLine())
            break;
        setVisible(child, false);
    }

    if (changed)
        if (TMainMenu* menu = parent.Menu(); menu && menu->Observer())
            menu->Observer()->RowsChanged(parent);
    return changed;
}

} // namespace menu
