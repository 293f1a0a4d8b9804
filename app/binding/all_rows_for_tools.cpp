/*
 * Passes accessibility activation on to the menu sync; deactivation leaves the rows made.
 */
#include "app/binding/all_rows_for_tools.h"

#include "app/binding/menu_bar_sync.h"

namespace app {

AllRowsForTools::AllRowsForTools(MenuBarSync& sync) : sync_(sync)
{
    QAccessible::installActivationObserver(this);
    // The observer hears of later changes only, so a state already active is asked for here.
    if (QAccessible::isActive())
        sync_.makeAllRows();
}

AllRowsForTools::~AllRowsForTools()
{
    QAccessible::removeActivationObserver(this);
}

void AllRowsForTools::accessibilityActiveChanged(bool active)
{
    if (active)
        sync_.makeAllRows();
}

} // namespace app
