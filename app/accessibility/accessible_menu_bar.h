#pragma once

#include "app/accessibility/accessible_action_list.h"

namespace app {

class MenuBar;

// What assistive technology sees of the window's menu bar: a menu bar whose children are its
// titles at their places on the screen.
class AccessibleMenuBar : public AccessibleActionList {
public:
    explicit AccessibleMenuBar(MenuBar* bar);

protected:
    QAction* actionAt(QPoint global) const override;
};

} // namespace app
