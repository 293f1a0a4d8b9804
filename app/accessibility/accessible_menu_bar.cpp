#include "app/accessibility/accessible_menu_bar.h"

#include "app/bar/menu_bar.h"

#include <QAction>

namespace app {

AccessibleMenuBar::AccessibleMenuBar(MenuBar* bar) : QAccessibleWidget(bar, QAccessible::MenuBar) {}

MenuBar* AccessibleMenuBar::bar() const
{
    return static_cast<MenuBar*>(widget());
}

int AccessibleMenuBar::childCount() const
{
    return static_cast<int>(bar()->actions().size());
}

QAccessibleInterface* AccessibleMenuBar::child(int index) const
{
    const QList<QAction*> titles = bar()->actions();
    return index >= 0 && index < titles.size()
               ? QAccessible::queryAccessibleInterface(titles[index])
               : nullptr;
}

int AccessibleMenuBar::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* title = child ? qobject_cast<QAction*>(child->object()) : nullptr;
    return title ? static_cast<int>(bar()->actions().indexOf(const_cast<QAction*>(title))) : -1;
}

QAccessibleInterface* AccessibleMenuBar::childAt(int x, int y) const
{
    const QPoint point = bar()->mapFromGlobal(QPoint(x, y));
    QAction* title = bar()->actionAt(point);
    return title ? QAccessible::queryAccessibleInterface(title) : nullptr;
}

} // namespace app
