#pragma once

#include "menu/menu_item.h"

#include <QAction>

namespace app {

// A row of the bench's menus carries its record as its action's data (a submenu's menu through
// its menuAction); an action that is no such row carries none. The binding sets and clears it.
inline menu::TMenuItem* recordOf(const QAction* action)
{
    return action ? static_cast<menu::TMenuItem*>(action->data().value<void*>()) : nullptr;
}

inline void setRecordOf(QAction& action, menu::TMenuItem* record)
{
    action.setData(record ? QVariant::fromValue(static_cast<void*>(record)) : QVariant());
}

} // namespace app
