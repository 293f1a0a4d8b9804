/*
 * Presents the menu bar to assistive technology, finding the title at a screen point through
 * MenuBar::titleAt.
 */
#include "app/accessibility/accessible_menu_bar.h"

#include "app/bar/menu_bar.h"

namespace app {

AccessibleMenuBar::AccessibleMenuBar(MenuBar* bar) : AccessibleActionList(bar, QAccessible::MenuBar)
{
}

QAction* AccessibleMenuBar::actionAt(QPoint global) const
{
    return static_cast<const MenuBar*>(widget())->titleAt(global);
}

} // namespace app
