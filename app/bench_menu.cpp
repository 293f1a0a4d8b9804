/*
 * Fills each row's style option from its record: Qt's own values go in first, then the marks from
 * RowDescriptions replace Qt's. Actions without a record keep what Qt set.
 */
#include "bench_menu.h"

#include "accessible_menu_row.h"
#include "menu_bar_sync.h"
#include "row_descriptions.h"

#include <QStyleOptionMenuItem>

namespace app {

// Both references are kept, so the sync and the descriptions must outlive the menu.
BenchMenu::BenchMenu(const MenuBarSync& sync, const RowDescriptions& rows, QWidget* parent)
    : QMenu(parent), sync_(sync), rows_(rows)
{
    // Which separators show is the model's decision (line reduction), not Qt's.
    setSeparatorsCollapsible(false);
}

bool BenchMenu::describeRow(const QAction* action, images::RowDescription& row) const
{
    menu::TMenuItem* item = sync_.itemOf(action);
    if (!item)
        return false;
    row = rows_.describe(*item);
    return true;
}

void BenchMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    menu::TMenuItem* item = sync_.itemOf(action);
    if (!item)
        return;
    // The style asks the menu for the row by its action, the object being styled.
    option->styleObject = sync_.actionOf(*item);
    const images::RowDescription row = rows_.describe(*item);
    if (row.separator)
        return;
    // An unmarked radio row is passed as not checkable too; the kind of mark matters only once the
    // row is checked.
    option->checked = row.checked;
    option->checkType = !row.checked ? QStyleOptionMenuItem::NotCheckable
                        : row.radio  ? QStyleOptionMenuItem::Exclusive
                                     : QStyleOptionMenuItem::NonExclusive;
}

void BenchMenu::showEvent(QShowEvent* event)
{
    QMenu::showEvent(event);
    // Sent on showing and hiding alike, as the listener reads the menu's visibility to tell which
    // it was.
    notifySubmenuShown(*this);
}

void BenchMenu::hideEvent(QHideEvent* event)
{
    QMenu::hideEvent(event);
    notifySubmenuShown(*this);
}

} // namespace app
