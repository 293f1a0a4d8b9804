#pragma once

#include <QObject>
#include <string>

class QMenu;

namespace app {

class MenuBar;
class MenuBarSync;

// The hint rule: the hint is the long part of the Hint of the highlighted row of the innermost
// open menu, and empty when no row is highlighted. Qt sends a status tip up to the bar each time
// a row is highlighted (an empty one when none is), and a menu that closes gives the hint back to
// the menu it was opened from.
class MenuHints : public QObject {
    Q_OBJECT
public:
    // Made before the sync builds the menus: it watches each menu as the bar attaches it.
    MenuHints(const MenuBarSync& sync, MenuBar& bar);

signals:
    void hintChanged(const std::string& hint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rule, with `closing` no longer counted as open.
    void update(const QMenu* closing = nullptr);

    const MenuBarSync& sync_;
};

} // namespace app
