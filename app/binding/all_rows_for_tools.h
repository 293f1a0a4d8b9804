#pragma once

#include <QAccessible>

namespace app {

class MenuBarSync;

// Assistive technology lists closed menus too: while it is active every menu has its rows, made
// at once when it becomes active, or as this is made when it already is. (Otherwise a menu's
// rows are made when it first opens.)
class AllRowsForTools : public QAccessible::ActivationObserver {
public:
    explicit AllRowsForTools(MenuBarSync& sync);
    ~AllRowsForTools() override;
    AllRowsForTools(const AllRowsForTools&) = delete;
    AllRowsForTools& operator=(const AllRowsForTools&) = delete;

    void accessibilityActiveChanged(bool active) override;

private:
    MenuBarSync& sync_;
};

} // namespace app
