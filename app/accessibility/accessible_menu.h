#pragma once

#include "app/accessibility/accessible_action_list.h"

class QMenu;

namespace app {

// What assistive technology sees of a bench menu: a popup menu whose children are its rows, and
// whose parent is the row that opens it, a title of the bar or a submenu entry. Qt's own interface
// finds that row only in a QMenuBar or a QMenu; without it, a title's menu, a window of its own,
// would hang from the application instead of from the window.
class AccessibleMenu : public AccessibleActionList {
public:
    explicit AccessibleMenu(QMenu* menu);

    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;

protected:
    QAction* actionAt(QPoint global) const override;

private:
    QMenu* menu() const;
};

} // namespace app
