#pragma once

#include <QAccessibleWidget>

namespace app {

class MenuBar;

// What assistive technology sees of the window's menu bar: a menu bar whose children are its
// titles, each read through the interface of its action (AccessibleMenuRow).
class AccessibleMenuBar : public QAccessibleWidget {
public:
    explicit AccessibleMenuBar(MenuBar* bar);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    MenuBar* bar() const;
};

} // namespace app
