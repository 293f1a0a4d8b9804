#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QMenu;
class QWidget;

namespace app {

class MenuBar;

// On Wayland a menu is a popup (xdg_popup) of the window it opens from, and Qt 6.4 makes it one
// only as far as it can tell which window that is and which input opened it:
// - the parent is the menu's transient parent, which Qt sets to the main window for every menu of
//   the bar, submenus too; a submenu must be a popup of the menu whose row opens it, the topmost
//   popup, or Qt warns (setGrabPopup) and reparents it itself. Each menu gets its parent here
//   before it maps: the main window, or the open menu whose highlighted row it belongs to.
// - a popup that grabs the keyboard and pointer needs the serial of a press (key, button, touch);
//   before the program has had one (a menu opened by assistive technology first), Qt 6.4 makes
//   the menu a toplevel window of its own, which the compositor places where it likes. Qt makes a
//   popup without a grab for a tooltip: until the first press, and under a menu shown so, a menu
//   maps as a tooltip and is a menu again right after. The window keeps the keyboard, and Qt hands
//   its keys to the open menu.
//
// Watches the main window's native window (which must exist) and the menus attached to the bar.
class WaylandPopupParents : public QObject {
    Q_OBJECT
public:
    WaylandPopupParents(QWidget& window, MenuBar& bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void aboutToMap(QMenu& menu);
    bool grabs(const QWidget& parent) const;

    QWidget& window_;
    MenuBar& bar_;
    bool pressed_ = false;             // a key, button or touch has reached the program
    QList<QPointer<QMenu>> ungrabbed_; // the shown menus that grab nothing
};

} // namespace app
