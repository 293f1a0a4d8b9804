#include "app/accessibility/accessible_menu.h"

#include "app/bar/menu_bar.h"

#include <QAction>
#include <QMenu>

namespace app {

AccessibleMenu::AccessibleMenu(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

QMenu* AccessibleMenu::menu() const
{
    return static_cast<QMenu*>(widget());
}

QAccessibleInterface* AccessibleMenu::parent() const
{
    QAction* entry = menu()->menuAction();
    for (QObject* object : entry->associatedObjects()) {
        auto* owner = qobject_cast<QWidget*>(object);
        if (owner && owner != menu() &&
            (qobject_cast<QMenu*>(owner) || qobject_cast<MenuBar*>(owner)) &&
            owner->actions().contains(entry))
            return QAccessible::queryAccessibleInterface(entry);
    }
    return QAccessibleWidget::parent();
}

int AccessibleMenu::childCount() const
{
    return static_cast<int>(menu()->actions().size());
}

QAccessibleInterface* AccessibleMenu::child(int index) const
{
    const QList<QAction*> rows = menu()->actions();
    return index >= 0 && index < rows.size() ? QAccessible::queryAccessibleInterface(rows[index])
                                             : nullptr;
}

int AccessibleMenu::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* row = child ? qobject_cast<QAction*>(child->object()) : nullptr;
    return row ? static_cast<int>(menu()->actions().indexOf(const_cast<QAction*>(row))) : -1;
}

QAccessibleInterface* AccessibleMenu::childAt(int x, int y) const
{
    QAction* row = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
    return row && !row->isSeparator() ? QAccessible::queryAccessibleInterface(row) : nullptr;
}

QString AccessibleMenu::text(QAccessible::Text t) const
{
    const QString text = QAccessibleWidget::text(t);
    return text.isEmpty() && t == QAccessible::Name ? menu()->windowTitle() : text;
}

} // namespace app
