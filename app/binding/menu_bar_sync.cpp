#include "app/binding/menu_bar_sync.h"

#include "app/bar/menu_bar.h"
#include "app/binding/drop_down_menu.h"
#include "app/binding/image_column_options.h"
#include "app/binding/row_record.h"
#include "images/menu_row_style.h"

#include <QAction>
#include <QMenu>
#include <vector>

namespace app {

using menu::RowKind;
using menu::ShownRow;
using menu::TMenuItem;

MenuBarSync::MenuBarSync(menu::TMainMenu& model, MenuBar& bar, const ImageColumnOptions& pictures,
                         images::MenuRowStyle& rowStyle)
    : QObject(&bar), model_(model), bar_(bar), pictures_(pictures), rowStyle_(rowStyle)
{
    model_.SetObserver(this);
}

MenuBarSync::~MenuBarSync()
{
    if (model_.Observer() == this)
        model_.SetObserver(nullptr);
}

void MenuBarSync::build()
{
    model_.BuildMenuBar();
    fillBar();
}

void MenuBarSync::makeAllRows()
{
    std::vector<TMenuItem*> pending;
    for (const auto& [owner, menu] : menus_)
        pending.push_back(const_cast<TMenuItem*>(owner));
    // Filling a menu makes the menus of its submenu entries, which are filled in turn.
    while (!pending.empty()) {
        TMenuItem& owner = *pending.back();
        pending.pop_back();
        if (menus_.at(&owner)->rowsMade())
            continue;
        fillMenu(owner);
        for (int i = 0; i < owner.Count(); ++i)
            if (menuOf(owner.Items(i)))
                pending.push_back(&owner.Items(i));
    }
}

QMenu* MenuBarSync::menuOf(const TMenuItem& owner) const
{
    const auto it = menus_.find(&owner);
    return it == menus_.end() ? nullptr : it->second;
}

QAction* MenuBarSync::actionOf(const TMenuItem& item) const
{
    const auto it = actions_.find(&item);
    return it == actions_.end() ? nullptr : it->second;
}

TMenuItem* MenuBarSync::ownerOf(const QMenu* menu) const
{
    return menu ? itemOf(menu->menuAction()) : nullptr;
}

TMenuItem* MenuBarSync::itemOf(const QAction* action) const
{
    return recordOf(action);
}

QMenu* MenuBarSync::ensureMenu(TMenuItem& owner)
{
    if (QMenu* existing = menuOf(owner))
        return existing;
    auto* menu = new DropDownMenu(pictures_, &bar_);
    menu->setStyle(&rowStyle_);
    menus_[&owner] = menu;
    connect(menu, &QMenu::aboutToShow, this, [this, &owner, menu] {
        model_.BeforeOpen(owner);
        if (!menu->rowsMade())
            fillMenu(owner);
    });
    bar_.attach(*menu);
    return menu;
}

QAction* MenuBarSync::makeRow(const ShownRow& row)
{
    QAction* action = nullptr;
    if (row.kind == RowKind::Submenu) {
        action = ensureMenu(*row.item)->menuAction();
    } else {
        // The bar owns every row, so that a row lives as long as the menus that may show it.
        // (Qt's menus connect two signals of theirs to each row they are given, unless it belongs
        // to a QMenuBar; nothing here uses them: choices come from the row's own signal, hints
        // from the status-tip events. Rows are made as their menu first opens, so that costs
        // nothing at start-up.)
        action = new QAction(&bar_);
        action->setSeparator(row.kind == RowKind::Separator);
        TMenuItem* item = row.item;
        connect(action, &QAction::triggered, this, [item] { item->Click(); });
    }
    actions_[row.item] = action;
    setRecordOf(*action, row.item);
    apply(row, *action);
    return action;
}

void MenuBarSync::apply(const ShownRow& row, QAction& action)
{
    if (row.kind == RowKind::Separator)
        return;
    // Qt lays the shortcut text out in a column of its own after a tab.
    QString text = QString::fromStdString(row.caption);
    if (row.shortCut)
        text += QLatin1Char('\t') + QString::fromStdString(*row.shortCut);
    action.setText(text);
    action.setEnabled(row.enabled);
}

void MenuBarSync::forgetRowsOf(const TMenuItem& owner)
{
    for (int i = 0; i < owner.Count(); ++i) {
        const auto it = actions_.find(&owner.Items(i));
        if (it == actions_.end())
            continue;
        setRecordOf(*it->second, nullptr);
        actions_.erase(it);
    }
}

void MenuBarSync::fillBar()
{
    forgetRowsOf(model_.Items());
    bar_.clear();
    for (const ShownRow& row : model_.ShownRows(model_.Items())) {
        QAction* action = makeRow(row);
        if (row.kind == RowKind::Submenu)
            menuOf(*row.item)->setTitle(QString::fromStdString(row.item->Caption()));
        bar_.addAction(action);
    }
}

void MenuBarSync::fillMenu(TMenuItem& owner)
{
    DropDownMenu* menu = menus_.at(&owner);
    const std::vector<ShownRow> rows = model_.ShownRows(owner);
    if (!menu->rowsMade()) {
        menu->markRowsMade();
        for (const ShownRow& row : rows)
            menu->addAction(makeRow(row));
        return;
    }
    // Rows come and go when line reduction hides a separator or a record changes: the rows that
    // are still shown as the same kind keep their action, the others are replaced.
    std::unordered_map<const TMenuItem*, const ShownRow*> wanted;
    for (const ShownRow& row : rows)
        wanted.emplace(row.item, &row);
    for (int i = 0; i < owner.Count(); ++i) {
        const auto it = actions_.find(&owner.Items(i));
        if (it == actions_.end())
            continue;
        QAction* action = it->second;
        const auto keep = wanted.find(it->first);
        if (keep != wanted.end() && sameKind(*keep->second, *action))
            continue;
        setRecordOf(*action, nullptr);
        actions_.erase(it);
        menu->removeAction(action);
        if (!action->menu())
            delete action; // submenus keep their QMenu and its action
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QList<QAction*> present = menu->actions();
        const auto index = static_cast<qsizetype>(i);
        QAction* action = actionOf(*rows[i].item);
        if (action)
            apply(rows[i], *action);
        else
            action = makeRow(rows[i]);
        if (present.value(index) != action) {
            menu->removeAction(action);
            menu->insertAction(menu->actions().value(index), action);
        }
    }
}

bool MenuBarSync::sameKind(const ShownRow& row, const QAction& action)
{
    return action.isSeparator() == (row.kind == RowKind::Separator) &&
           (action.menu() != nullptr) == (row.kind == RowKind::Submenu);
}

void MenuBarSync::RowChanged(TMenuItem& item)
{
    QAction* action = actionOf(item);
    if (!action)
        return; // not shown
    const ShownRow row = model_.RowOf(item);
    if (!sameKind(row, *action)) {
        RowsChanged(*item.Parent()); // the row changed its kind: rebuild its menu
        return;
    }
    apply(row, *action);
    // A mark is no part of the action: the open menu that shows it paints it again.
    if (QMenu* menu = menuOf(*item.Parent()); menu && menu->isVisible())
        menu->update();
}

void MenuBarSync::RowsChanged(TMenuItem& owner)
{
    if (&owner == &model_.Items()) {
        fillBar();
    } else if (const auto found = menus_.find(&owner); found != menus_.end()) {
        if (found->second->rowsMade()) // otherwise made from the model when it first opens
            fillMenu(owner);
    } else if (actionOf(owner) && owner.Parent()) {
        RowsChanged(*owner.Parent()); // a plain row gained children: it becomes a submenu entry
    }
}

} // namespace app
