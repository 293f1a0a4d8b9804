/*
 * Turns F1 pressed in a menu into the helpRequested signal. The event filter hands the key to
 * request(menu), which looks up the highlighted row's record through the sync; the second request
 * then works out the context, leaves the bar and queues the signal. When no row is found, F1 is
 * not consumed and goes on to the menu.
 */
#include "app/binding/menu_help_requests.h"

#include "app/bar/menu_bar.h"
#include "app/binding/menu_bar_sync.h"
#include "menu/help_and_hints.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace app {

MenuHelpRequests::MenuHelpRequests(const MenuBarSync& sync, MenuBar& bar)
    : QObject(&bar), sync_(sync), bar_(bar)
{
    connect(&bar, &MenuBar::menuAttached, this,
            [this](QMenu* menu) { menu->installEventFilter(this); });
}

bool MenuHelpRequests::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
        if (const auto* menu = qobject_cast<QMenu*>(watched))
            return request(*menu);
    return QObject::eventFilter(watched, event);
}

bool MenuHelpRequests::request(const QMenu& menu)
{
    const menu::TMenuItem* owner = sync_.ownerOf(&menu);
    if (const menu::TMenuItem* row = sync_.itemOf(menu.activeAction())) {
        request(*row, owner);
        return true;
    }
    // A submenu that has just opened has no row of its own highlighted: the row that opened it,
    // in the menu above, is the highlighted one.
    const menu::TMenuItem* above = owner ? owner->Parent() : nullptr;
    const QMenu* parentMenu = above ? sync_.menuOf(*above) : nullptr;
    // The menu above counts only while its highlighted row is the one that owns this menu. owner
    // cannot be null inside the branch, since above was reached through it.
    if (parentMenu && parentMenu->isVisible() &&
        sync_.itemOf(parentMenu->activeAction()) == owner) {
        request(*owner, above);
        return true;
    }
    return false;
}

void MenuHelpRequests::request(const menu::TMenuItem& row, const menu::TMenuItem* menuOwner)
{
    // Read before the bar is left and captured by value, so the queued call touches neither
    // record.
    const std::int32_t context = menu::EffectiveHelpContext(&row, menuOwner);
    bar_.leave();
    QMetaObject::invokeMethod(
        this, [this, context] { emit helpRequested(context); }, Qt::QueuedConnection);
}

} // namespace app
