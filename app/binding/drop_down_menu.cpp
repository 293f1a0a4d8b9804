#include "app/binding/drop_down_menu.h"

#include "app/binding/image_column_options.h"
#include "app/binding/row_record.h"

#include <QStyleOptionMenuItem>

namespace app {

DropDownMenu::DropDownMenu(const ImageColumnOptions& pictures, QWidget* parent)
    : BarMenu(parent), pictures_(pictures)
{
    // Which separators show is the model's decision (line reduction), not Qt's.
    setSeparatorsCollapsible(false);
}

void DropDownMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    // The caption with its shortcut text and the enabled state are the action's, kept as the
    // record says; the mark and the picture come from the record.
    QMenu::initStyleOption(option, action);
    if (const menu::TMenuItem* item = recordOf(action); item && !action->isSeparator())
        pictures_.fill(*option, *item);
}

} // namespace app
