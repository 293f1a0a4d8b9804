/*
 * Presents a popup menu to assistive technology. Its parent is the entry that opens it when a
 * drop-down menu or the bar shows that entry, and otherwise whatever QAccessibleWidget finds.
 */
#include "app/accessibility/accessible_menu.h"

#include <QAction>
#include <QMenu>

namespace app {

AccessibleMenu::AccessibleMenu(QMenu* menu) : AccessibleActionList(menu, QAccessible::PopupMenu) {}

QMenu* AccessibleMenu::menu() const
{
    return static_cast<QMenu*>(widget());
}

QAccessibleInterface* AccessibleMenu::parent() const
{
    QAction* entry = menu()->menuAction();
    return rowOwnerOf(entry) ? QAccessible::queryAccessibleInterface(entry)
                             : QAccessibleWidget::parent();
}

QAction* AccessibleMenu::actionAt(QPoint global) const
{
    // QMenu::actionAt wants the menu's own coordinates, hence the mapping from the screen.
    QAction* row = menu()->actionAt(menu()->mapFromGlobal(global));
    return row && !row->isSeparator() ? row : nullptr;
}

QString AccessibleMenu::text(QAccessible::Text t) const
{
    const QString text = QAccessibleWidget::text(t);
    return text.isEmpty() && t == QAccessible::Name ? menu()->windowTitle() : text;
}

} // namespace app
