#include "app/binding/menu_hints.h"

#include "app/bar/menu_bar.h"
#include "app/binding/menu_bar_sync.h"
#include "menu/help_and_hints.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>

namespace app {

MenuHints::MenuHints(const MenuBarSync& sync, MenuBar& bar) : QObject(&bar), sync_(sync)
{
    bar.installEventFilter(this);
    // A menu not opened from the bar gets the status tips of its rows itself.
    connect(&bar, &MenuBar::menuAttached, this, [this](QMenu* menu) {
        menu->installEventFilter(this);
        connect(menu, &QMenu::aboutToHide, this, [this, menu] { update(menu); });
    });
}

bool MenuHints::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::StatusTip)
        update();
    return QObject::eventFilter(watched, event);
}

void MenuHints::update(const QMenu* closing)
{
    // The innermost open menu; when it is closing, the menu it was opened from.
    const QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu && menu == closing) {
        const menu::TMenuItem* owner = sync_.ownerOf(menu);
        const menu::TMenuItem* parent = owner ? owner->Parent() : nullptr;
        menu = parent ? sync_.menuOf(*parent) : nullptr;
        if (menu && !menu->isVisible())
            menu = nullptr;
    }
    const menu::TMenuItem* row = menu ? sync_.itemOf(menu->activeAction()) : nullptr;
    emit hintChanged(row ? menu::GetLongHint(row->Hint()) : std::string());
}

} // namespace app
