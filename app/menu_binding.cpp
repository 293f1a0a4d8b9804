#include "menu_binding.h"

#include "accessible_menu_row.h"
#include "bench_menu.h"
#include "help_and_hints.h"
#include "image_list.h"
#include "item_bitmap_image.h"
#include "menu_row_style.h"
#include "trace.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace app {

using menu::RowKind;
using menu::ShownRow;
using menu::TMenuItem;

MenuBinding::MenuBinding(menu::TMainMenu& model, QMenuBar& bar)
    : QObject(&bar), model_(model), bar_(bar)
{
    model_.SetObserver(this);
    InstallAccessibleMenuRows();
    rowStyle_ = new images::MenuRowStyle();
    rowStyle_->setParent(this);
    // The status tips of the highlighted rows reach the bar, and the empty one that says no row
    // is highlighted any more.
    bar_.installEventFilter(this);
}

MenuBinding::~MenuBinding()
{
    if (model_.Observer() == this)
        model_.SetObserver(nullptr);
}

void MenuBinding::build()
{
    model_.BuildMenuBar();
    fillBar();
}

QMenu* MenuBinding::menuOf(const TMenuItem& owner) const
{
    const auto it = menus_.find(&owner);
    return it == menus_.end() ? nullptr : it->second;
}

QAction* MenuBinding::actionOf(const TMenuItem& item) const
{
    const auto it = actions_.find(&item);
    return it == actions_.end() ? nullptr : it->second;
}

TMenuItem* MenuBinding::ownerOf(const QMenu* menu) const
{
    const auto it = owners_.find(menu);
    return it == owners_.end() ? nullptr : it->second;
}

TMenuItem* MenuBinding::itemOf(const QAction* action) const
{
    if (!action)
        return nullptr;
    if (const auto it = rowItems_.find(action); it != rowItems_.end())
        return it->second;
    return model_.FindItemByCommand(static_cast<std::uint16_t>(action->data().toUInt()));
}

void MenuBinding::choose(QAction* action)
{
    const std::uint16_t command = static_cast<std::uint16_t>(action->data().toUInt());
    TMenuItem* item = model_.FindItemByCommand(command);
    model_.Choose(command);
    // Qt flips a checkable action by itself before this; the model has the last word.
    if (item && actionOf(*item) == action)
        apply(model_.RowOf(*item), action);
}

QMenu* MenuBinding::ensureMenu(TMenuItem& owner)
{
    if (QMenu* existing = menuOf(owner))
        return existing;
    auto* menu =
        new BenchMenu([this](const QAction* action,
                             images::OwnerDrawnRow& row) { return describeRow(action, row); },
                      &bar_);
    menu->setStyle(rowStyle_);
    // Which separators show is the model's decision (line reduction), not Qt's.
    menu->setSeparatorsCollapsible(false);
    menu->menuAction()->setData(owner.Command());
    menus_[&owner] = menu;
    owners_[menu] = &owner;
    connect(menu, &QMenu::aboutToShow, this, [this, &owner] {
        Trace("open " + owner.Name());
        model_.BeforeOpen(owner);
    });
    connect(menu, &QMenu::aboutToHide, this, [this, menu] { updateHint(menu); });
    menu->installEventFilter(this);
    fillMenu(owner);
    return menu;
}

QAction* MenuBinding::makeRow(const ShownRow& row)
{
    QAction* action = nullptr;
    if (row.kind == RowKind::Submenu) {
        action = ensureMenu(*row.item)->menuAction();
    } else {
        // The bar owns every row. A menu connects its two signals to each row it is given unless
        // the row belongs to a menu bar; the binding uses neither (choices come from the row's own
        // signal, hints from the status-tip events), and they were 140 kB of the start-up heap.
        action = new QAction(&bar_);
        action->setData(row.item->Command());
        action->setSeparator(row.kind == RowKind::Separator);
        connect(action, &QAction::triggered, this, [this, action] { choose(action); });
    }
    actions_[row.item] = action;
    rowItems_[action] = row.item;
    apply(row, action);
    return action;
}

void MenuBinding::apply(const ShownRow& row, QAction* action)
{
    if (row.kind == RowKind::Separator)
        return;
    action->setText(QString::fromStdString(row.label));
    action->setEnabled(row.enabled);
    // Only a checked row is checkable: Qt would draw an empty box beside an unchecked one.
    action->setCheckable(row.checked);
    action->setChecked(row.checked);
    // Qt draws a bullet only for members of an exclusive group; each checked radio row gets a
    // group of its own so that Qt never unchecks anything by itself.
    QActionGroup* group = action->actionGroup();
    if (row.checked && row.radio) {
        if (!group) {
            group = new QActionGroup(action);
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            action->setActionGroup(group);
        }
    } else if (group) {
        action->setActionGroup(nullptr);
        delete group;
    }
}

void MenuBinding::forgetRowsOf(const TMenuItem& owner)
{
    for (int i = 0; i < owner.Count(); ++i) {
        const auto it = actions_.find(&owner.Items(i));
        if (it == actions_.end())
            continue;
        rowItems_.erase(it->second);
        actions_.erase(it);
    }
}

void MenuBinding::fillBar()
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

void MenuBinding::fillMenu(TMenuItem& owner)
{
    QMenu* menu = menuOf(owner);
    const std::vector<ShownRow> rows = model_.ShownRows(owner);
    if (menu->actions().isEmpty()) {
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
        rowItems_.erase(action);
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
            apply(rows[i], action);
        else
            action = makeRow(rows[i]);
        if (present.value(index) != action) {
            menu->removeAction(action);
            menu->insertAction(menu->actions().value(index), action);
        }
    }
}

bool MenuBinding::sameKind(const ShownRow& row, const QAction& action)
{
    return action.isSeparator() == (row.kind == RowKind::Separator) &&
           (action.menu() != nullptr) == (row.kind == RowKind::Submenu);
}

void MenuBinding::rowChanged(const TMenuItem& item)
{
    QAction* action = actionOf(item);
    if (!action)
        return; // not shown
    const ShownRow row = model_.RowOf(const_cast<TMenuItem&>(item));
    const bool separator = row.kind == RowKind::Separator;
    const bool submenu = row.kind == RowKind::Submenu;
    if (separator != action->isSeparator() || submenu != (action->menu() != nullptr)) {
        rowsChanged(*item.Parent()); // the row changed its kind: rebuild its menu
        return;
    }
    apply(row, action);
    if (TraceEnabled())
        Trace("row " + item.Name() + " checked=" + (row.checked ? "1" : "0"));
}

void MenuBinding::rowsChanged(const TMenuItem& owner)
{
    auto& mutableOwner = const_cast<TMenuItem&>(owner);
    if (&owner == &model_.Items()) {
        fillBar();
    } else if (menuOf(owner)) {
        fillMenu(mutableOwner);
    } else if (actionOf(owner) && owner.Parent()) {
        rowsChanged(*owner.Parent()); // a plain row gained children: it becomes a submenu entry
        return;
    }
    Trace("rows " + (owner.Name().empty() ? std::string("(bar)") : owner.Name()));
}

void MenuBinding::itemChosen(const TMenuItem& item)
{
    Trace("chosen " + item.Name());
}

void MenuBinding::updateHint(const QMenu* closing)
{
    // The innermost open menu; when it is closing, the menu it was opened from.
    const QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu && menu == closing) {
        const TMenuItem* owner = ownerOf(menu);
        const TMenuItem* parent = owner ? owner->Parent() : nullptr;
        menu = parent ? menuOf(*parent) : nullptr;
        if (menu && !menu->isVisible())
            menu = nullptr;
    }
    const TMenuItem* row = menu ? itemOf(menu->activeAction()) : nullptr;
    const std::string hint = row ? menu::GetLongHint(row->Hint()) : std::string();
    if (onHint)
        onHint(hint);
}

bool MenuBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            if (const TMenuItem* row = itemOf(menu->activeAction())) {
                requestHelp(*row, ownerOf(menu));
                return true;
            }
            // A submenu that has just opened has no row of its own highlighted: the row that
            // opened it, in the menu above, is the highlighted one.
            const TMenuItem* owner = ownerOf(menu);
            const TMenuItem* above = owner ? owner->Parent() : nullptr;
            const QMenu* parentMenu = above ? menuOf(*above) : nullptr;
            if (parentMenu && parentMenu->isVisible() &&
                itemOf(parentMenu->activeAction()) == owner) {
                requestHelp(*owner, above);
                return true;
            }
        }
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        if (auto* menu = qobject_cast<QMenu*>(watched))
            NotifySubmenuShown(*menu);
    // Highlighting a row sends its status tip to the bar, or to the menu when it was not opened
    // from the bar; leaving a menu's rows sends an empty one.
    if (event->type() == QEvent::StatusTip)
        updateHint();
    return QObject::eventFilter(watched, event);
}

void MenuBinding::requestHelp(const TMenuItem& row, const TMenuItem* menuOwner)
{
    const std::int32_t context = menu::EffectiveHelpContext(&row, menuOwner);
    // The menus close first; the request, and the error box it ends in, come once they are gone.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (onHelp)
        QMetaObject::invokeMethod(
            this, [this, context] { onHelp(context); }, Qt::QueuedConnection);
}

bool MenuBinding::describeRow(const QAction* action, images::OwnerDrawnRow& row) const
{
    const TMenuItem* item = itemOf(action);
    if (!item || !model_.IsOwnerDrawn(*item))
        return false;
    row.separator = item->IsLine();
    row.checked = item->Checked();
    row.radio = item->RadioItem();
    row.enabled = item->Enabled();
    row.imageIndex = item->ImageIndex();
    row.images = images_;
    row.wholeRow = images_ != nullptr;
    if (item->HasBitmap())
        row.bitmap = bitmapOf(*item);
    return true;
}

const QImage& MenuBinding::bitmapOf(const TMenuItem& item) const
{
    const menu::ItemBitmap* bitmap = item.Bitmap().get();
    auto it = bitmaps_.find(bitmap);
    if (it == bitmaps_.end())
        it = bitmaps_.emplace(bitmap, images::DecodeItemBitmap(*bitmap)).first;
    return it->second;
}

} // namespace app
