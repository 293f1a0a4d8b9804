/*
 * Exposes the actions of a widget as its accessible children, numbered by their place in the
 * widget's action list, so count, child and index agree with one another. Lookup by screen point
 * goes through the subclass's actionAt. A free function finds the drop-down menu or bar in which
 * an action stands as a row.
 */
#include "app/accessibility/accessible_action_list.h"

#include "app/bar/menu_bar.h"
#include "app/binding/drop_down_menu.h"

#include <QAction>

namespace app {

AccessibleActionList::AccessibleActionList(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

int AccessibleActionList::childCount() const
{
    return static_cast<int>(widget()->actions().size());
}

QAccessibleInterface* AccessibleActionList::child(int index) const
{
    const QList<QAction*> actions = widget()->actions();
    return index >= 0 && index < actions.size()
               ? QAccessible::queryAccessibleInterface(actions[index])
               : nullptr;
}

int AccessibleActionList::indexOfChild(const QAccessibleInterface* child) const
{
    // A null child, an object that is not an action and an action the widget does not hold all
    // give -1.
    const auto* action = child ? qobject_cast<QAction*>(child->object()) : nullptr;
    return action ? static_cast<int>(widget()->actions().indexOf(const_cast<QAction*>(action)))
                  : -1;
}

QAccessibleInterface* AccessibleActionList::childAt(int x, int y) const
{
    QAction* action = actionAt(QPoint(x, y));
    return action ? QAccessible::queryAccessibleInterface(action) : nullptr;
}

QWidget* rowOwnerOf(const QAction* action)
{
    for (QObject* object : action->associatedObjects()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && widget != action->menu() &&
            (qobject_cast<DropDownMenu*>(widget) || qobject_cast<MenuBar*>(widget)) &&
            widget->actions().contains(const_cast<QAction*>(action)))
            return widget;
    }
    return nullptr;
}

} // namespace app
