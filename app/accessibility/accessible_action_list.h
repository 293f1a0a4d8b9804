#pragma once

#include <QAccessibleWidget>

class QAction;

namespace app {

// What the interfaces of the bar and of a bench menu share: a widget whose children, for
// assistive technology, are its actions (the titles, the rows), each read through its own
// interface (AccessibleMenuRow), and the child at a point of the screen is the action there.
class AccessibleActionList : public QAccessibleWidget {
public:
    AccessibleActionList(QWidget* widget, QAccessible::Role role);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

protected:
    // The action shown at `global`, a point of the screen.
    virtual QAction* actionAt(QPoint global) const = 0;
};

// The widget that shows `action` as one of its rows: the bench menu or the bar it was added to.
// (A submenu entry's action belongs to its own menu too, which is not where the row is.) None for
// an action of any other widget.
QWidget* rowOwnerOf(const QAction* action);

} // namespace app
