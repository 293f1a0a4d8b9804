#pragma once

#include <QObject>
#include <cstdint>

class QMenu;

namespace menu {
class TMenuItem;
}

namespace app {

class MenuBar;
class MenuBarSync;

// F1 in an open menu asks for help on the highlighted row: its effective help context, found
// with the help rule. The menus close first; the request follows once they are gone, from the
// event loop.
class MenuHelpRequests : public QObject {
    Q_OBJECT
public:
    // Made before the sync builds the menus: it watches each menu as the bar attaches it.
    MenuHelpRequests(const MenuBarSync& sync, MenuBar& bar);

signals:
    void helpRequested(std::int32_t context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The highlighted row of `menu`, or of the menu above when `menu` has just opened from it.
    bool request(const QMenu& menu);
    void request(const menu::TMenuItem& row, const menu::TMenuItem* menuOwner);

    const MenuBarSync& sync_;
    MenuBar& bar_;
};

} // namespace app
