#include "app/bar/wayland_popup_parents.h"

#include "app/bar/menu_bar.h"

#include <QAction>
#include <QChildEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace app {

namespace {

bool isPress(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
           type == QEvent::MouseButtonDblClick || type == QEvent::TouchBegin ||
           type == QEvent::TabletPress;
}

} // namespace

WaylandPopupParents::WaylandPopupParents(QWidget& window, MenuBar& bar)
    : QObject(&bar), window_(window), bar_(bar)
{
    window.windowHandle()->installEventFilter(this);
    for (QMenu* menu : bar.menus())
        menu->installEventFilter(this);
    connect(&bar, &MenuBar::menuAttached, this,
            [this](QMenu* menu) { menu->installEventFilter(this); });
}

bool WaylandPopupParents::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == window_.windowHandle()) {
        // Qt's platform takes a popup's grab from the last press on any of the program's
        // windows: the main window's, and (below) a menu's own. Accessibility's copies of the
        // keys are presses too: they follow the key itself.
        pressed_ = pressed_ || isPress(type);
        return false;
    }
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu)
        return false;
    if (isPress(type) && event->spontaneous())
        pressed_ = true;
    else if (type == QEvent::Show)
        aboutToMap(*menu);
    else if (type == QEvent::Hide)
        ungrabbed_.removeAll(menu);
    return false;
}

bool WaylandPopupParents::grabs(const QWidget& parent) const
{
    return pressed_ && std::none_of(ungrabbed_.begin(), ungrabbed_.end(),
                                    [&](const QPointer<QMenu>& menu) { return menu == &parent; });
}

void WaylandPopupParents::aboutToMap(QMenu& menu)
{
    QWindow* handle = menu.windowHandle();
    if (!handle)
        return;
    QWidget* parent = &window_;
    for (QMenu* open : bar_.menus())
        if (open && open != &menu && open->isVisible() && open->activeAction() &&
            open->activeAction()->menu() == &menu) {
            parent = open;
            break;
        }
    handle->setTransientParent(parent->windowHandle());
    if (grabs(*parent))
        return;
    // Mapped as a tooltip: Qt's platform reads the type when it makes the popup, as the window
    // maps. Qt took its own grab for the menu before (it works only on a popup's type) and gives
    // it up when the menu hides: by then the menu is a popup again.
    ungrabbed_.append(&menu);
    const Qt::WindowFlags flags = handle->flags();
    handle->setFlags((flags & ~Qt::WindowType_Mask) | Qt::ToolTip);
    QTimer::singleShot(0, handle, [handle, flags] { handle->setFlags(flags); });
}

} // namespace app
