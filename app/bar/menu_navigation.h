#pragma once

#include <QObject>

class QKeyEvent;
class QMenu;
class QMouseEvent;

namespace app {

class MenuBar;

// The keys and the mouse that the bar's open menus hand to the bar, as Qt's menus hand them to
// QMenuBar through private links: an event filter on every menu attached to the bar.
// - Right on a row that opens no enabled submenu goes to the next title's menu, Left in a title's
//   menu to the previous title's, each on its first row; Escape in a title's menu goes back to
//   the title, with the keyboard on it; Alt, and F10 alone, close every menu and leave the bar.
//   (Left and Escape in a submenu are the submenu's: it closes, back to the row that opened it.)
// - With a menu open the menus have the mouse: over another title it opens that one's menu, a
//   click on the open title closes its menu (the title stays hot), a click on the bar elsewhere
//   leaves it. A point over an open menu is that menu's.
class MenuNavigation : public QObject {
    Q_OBJECT
public:
    explicit MenuNavigation(MenuBar& bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool key(const QMenu& menu, const QKeyEvent& key);
    bool mouse(const QMouseEvent& mouse);

    MenuBar& bar_;
};

} // namespace app
