/*
 * Steers the bar from the events its open menus receive, and does nothing unless a title's menu is
 * open. A handler that returns true keeps the event from the menu; false leaves it to the menu's
 * own handling, which is how submenus keep Left and Escape.
 */
#include "app/bar/menu_navigation.h"

#include "app/bar/menu_bar.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace app {

MenuNavigation::MenuNavigation(MenuBar& bar) : QObject(&bar), bar_(bar) {}

bool MenuNavigation::eventFilter(QObject* watched, QEvent* event)
{
    const auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || !bar_.openMenu())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: return key(*menu, static_cast<const QKeyEvent&>(*event));
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: return mouse(static_cast<const QMouseEvent&>(*event));
    default: return false;
    }
}

bool MenuNavigation::key(const QMenu& menu, const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const bool titleMenu = &menu == bar_.openMenu();
    switch (key.key()) {
    case Qt::Key_Right: {
        const QAction* row = menu.activeAction();
        // A disabled row, or one whose submenu is disabled, counts as having none: Right then
        // moves on to the next title.
        if (row && row->isEnabled() && row->menu() && row->menu()->isEnabled())
            return false; // into the row's submenu
        // The neighbour wraps round, so Right in the last title's menu opens the first title's.
        bar_.open(bar_.neighbour(bar_.activeAction(), +1), true);
        return true;
    }
    case Qt::Key_Left:
        if (!titleMenu)
            return false;
        bar_.open(bar_.neighbour(bar_.activeAction(), -1), true);
        return true;
    case Qt::Key_Escape:
        if (!titleMenu)
            return false;
        bar_.backToTitle();
        return true;
    case Qt::Key_F10:
        if (key.modifiers() & ~Qt::KeypadModifier)
            return false;
        bar_.leave();
        return true;
    case Qt::Key_Alt: bar_.leave(); return true;
    default: return false;
    }
}

bool MenuNavigation::mouse(const QMouseEvent& mouse)
{
    const QPoint global = mouse.globalPosition().toPoint();
    // The menus are asked before the bar, so where one overlaps the bar the point is the menu's.
    // An entry is null once its menu is destroyed.
    for (const QMenu* open : bar_.menus())
        if (open && open->isVisible() && open->geometry().contains(global))
            return false;
    if (!bar_.isVisible() || !bar_.rect().contains(bar_.mapFromGlobal(global)))
        return false;
    QAction* title = bar_.titleAt(global);
    if (mouse.type() == QEvent::MouseMove) {
        // Moves over the title already open change nothing; otherwise each would close its menu
        // and open it again.
        if (title && title != bar_.activeAction())
            bar_.open(title, false);
    } else if (mouse.button() == Qt::LeftButton) {
        if (!title)
            bar_.leave();
        else if (title == bar_.activeAction())
            bar_.closeUnderTheMouse();
        else
            bar_.open(title, false);
    }
    // Whatever happens over the bar ends here, including moves between titles and presses of other
    // buttons.
    return true;
}

} // namespace app
