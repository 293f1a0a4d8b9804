#include "app/accessibility/submenu_notices.h"

#include "app/bar/menu_bar.h"

#include <QAccessible>
#include <QMenu>

namespace app {

SubmenuNotices::SubmenuNotices(MenuBar& bar) : QObject(&bar)
{
    connect(&bar, &MenuBar::menuAttached, this,
            [this](QMenu* menu) { menu->installEventFilter(this); });
}

bool SubmenuNotices::eventFilter(QObject* watched, QEvent* event)
{
    // With no tool listening nobody hears it, and asking for the entry's interface would make one
    // at every opening.
    if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) ||
        !QAccessible::isActive())
        return false;
    // The menu is shown, or hidden, already: the entry's interface reads its state from that.
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent notice(static_cast<QMenu*>(watched)->menuAction(), changed);
    QAccessible::updateAccessibility(&notice);
    return false;
}

} // namespace app
