#pragma once

#include <QObject>

namespace app {

class MenuBar;

// Tells assistive technology that an entry that opens a submenu (a title of the bar, or a row) has
// been expanded or collapsed, as its menu shows or hides: an event filter on every menu the bar
// attaches. (Qt tells it only of QMenuBar's and QMenu's own entries.)
class SubmenuNotices : public QObject {
    Q_OBJECT
public:
    // Made before the menus are: it watches each menu as the bar attaches it.
    explicit SubmenuNotices(MenuBar& bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace app
