/*
 * Makes the accessible interfaces of the bar, the drop-down menus and their rows, and implements
 * the row one. A row holds its owner widget and its action, from which it reaches the menu record
 * and the row as the model shows it. Names and key bindings come from the shown row, enabled and
 * checked states from the record, and geometry and focus from the owner widget. Actions are
 * offered by name and then run either on the submenu or through the record's Click.
 */
#include "app/accessibility/accessible_menu_row.h"

#include "app/accessibility/accessible_action_list.h"
#include "app/accessibility/accessible_menu.h"
#include "app/accessibility/accessible_menu_bar.h"
#include "app/bar/menu_bar.h"
#include "app/binding/drop_down_menu.h"
#include "app/binding/row_record.h"
#include "menu/menu_item.h"
#include "menu/shown_caption.h"
#include "menu/virtual_keys.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWindow>

namespace app {

namespace {

// A shortcut code as an accelerator in the form assistive technology parses ("<Control>s",
// "F3", "<Shift><Control>Insert").
QString acceleratorName(menu::TShortCut shortCut)
{
    // The low byte holds the key and the bits above it the modifiers. A key without an entry gives
    // an empty name, modifiers or not.
    const auto key = menu::VirtualKeyOf(static_cast<std::uint8_t>(shortCut & 0xFF));
    if (!key)
        return {};
    QString name = QString::fromStdString(key->accelerator);
    // Each modifier goes in front of the last, so the order here is the reverse of the one read:
    // Insert with Ctrl and Shift becomes "<Control>Insert", then "<Shift><Control>Insert".
    if (shortCut & menu::scAlt)
        name.prepend(QStringLiteral("<Alt>"));
    if (shortCut & menu::scCtrl)
        name.prepend(QStringLiteral("<Control>"));
    if (shortCut & menu::scShift)
        name.prepend(QStringLiteral("<Shift>"));
    return name;
}

} // namespace

QAccessibleInterface* accessibleMenuFactory(const QString& className, QObject* object)
{
    // Qt asks with the class names of the object's inheritance chain, the most derived first. Null
    // means that this factory has nothing for that name, and Qt goes on looking.
    if (className == QLatin1String(MenuBar::staticMetaObject.className()))
        return new AccessibleMenuBar(static_cast<MenuBar*>(object));
    if (className == QLatin1String(DropDownMenu::staticMetaObject.className()))
        return new AccessibleMenu(static_cast<DropDownMenu*>(object));
    if (className != QLatin1String("QAction"))
        return nullptr;
    auto* action = qobject_cast<QAction*>(object);
    QWidget* owner = action ? rowOwnerOf(action) : nullptr;
    if (!owner)
        return nullptr;
    // Rows of bench menus, and the bar's titles that open them.
    if (!recordOf(action))
        return nullptr;
    return new AccessibleMenuRow(owner, action);
}

AccessibleMenuRow::AccessibleMenuRow(QWidget* owner, QAction* action)
    : owner_(owner), action_(action)
{
}

bool AccessibleMenuRow::isValid() const
{
    // Assistive technology can keep an interface after its row is gone. The QPointers turn null
    // when the widget or the action is destroyed, so this then turns false.
    return action_ && owner_ && recordOf(action_);
}

menu::TMenuItem* AccessibleMenuRow::record() const
{
    return action_ && owner_ ? recordOf(action_) : nullptr;
}

std::optional<menu::ShownRow> AccessibleMenuRow::shownRow() const
{
    // Empty when the row has no record or the record belongs to no main menu, so callers must test
    // it before use.
    menu::TMenuItem* item = record();
    const menu::TMainMenu* model = item ? item->Menu() : nullptr;
    if (!model)
        return std::nullopt;
    return model->RowOf(*item);
}

QObject* AccessibleMenuRow::object() const
{
    return action_;
}

QWindow* AccessibleMenuRow::window() const
{
    if (!owner_)
        return nullptr;
    const QWidget* top = owner_->window();
    return top ? top->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleMenuRow::parent() const
{
    return QAccessible::queryAccessibleInterface(owner_.data());
}

QAccessibleInterface* AccessibleMenuRow::child(int index) const
{
    // A row has at most one child, the submenu it opens, at index 0; childCount and indexOfChild
    // keep to the same numbering.
    if (index == 0 && action_ && action_->menu())
        return QAccessible::queryAccessibleInterface(action_->menu());
    return nullptr;
}

int AccessibleMenuRow::childCount() const
{
    return action_ && action_->menu() ? 1 : 0;
}

int AccessibleMenuRow::indexOfChild(const QAccessibleInterface* child) const
{
    if (child && action_ && action_->menu() && child->object() == action_->menu())
        return 0;
    return -1;
}

QAccessibleInterface* AccessibleMenuRow::childAt(int x, int y) const
{
    QAccessibleInterface* menu = child(0);
    return menu && menu->rect().contains(x, y) ? menu : nullptr;
}

QString AccessibleMenuRow::text(QAccessible::Text t) const
{
    if (!action_ || action_->isSeparator())
        return QString();
    switch (t) {
    case QAccessible::Name: {
        const auto row = shownRow();
        return row ? QString::fromStdString(menu::ShownCaption(row->caption)) : QString();
    }
    case QAccessible::Accelerator: return keyBinding();
    default: return QString();
    }
}

void AccessibleMenuRow::setText(QAccessible::Text, const QString&) {}

QRect AccessibleMenuRow::rect() const
{
    QRect rect;
    // actionGeometry is relative to the owner, so it is moved by the owner's origin on the screen.
    // With the owner gone both casts give null and the rectangle stays empty.
    if (auto* menu = qobject_cast<QMenu*>(owner_.data()))
        rect = menu->actionGeometry(action_).translated(menu->mapToGlobal(QPoint(0, 0)));
    else if (auto* bar = qobject_cast<MenuBar*>(owner_.data()))
        rect = bar->actionGeometry(action_).translated(bar->mapToGlobal(QPoint(0, 0)));
    return rect;
}

QAccessible::Role AccessibleMenuRow::role() const
{
    // Qt's menus find a child's index only for these two roles.
    return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State AccessibleMenuRow::state() const
{
    QAccessible::State s;
    // Past this test owner_ and action_ can be used without further checks.
    if (!isValid())
        return s;
    if (!owner_->isVisible())
        s.invisible = true;
    if (auto* menu = qobject_cast<QMenu*>(owner_.data()))
        s.focused = menu->activeAction() == action_;
    else if (auto* bar = qobject_cast<MenuBar*>(owner_.data()))
        s.focused = bar->focusedTitle() == action_;
    const menu::TMenuItem* record = this->record();
    if (!record)
        return s;
    s.disabled = !record->Enabled();
    // Check states are for plain entries; one that opens a submenu reports expanded or collapsed
    // instead.
    if (!action_->isSeparator() && !action_->menu()) {
        s.checked = record->Checked();
        // A radio or autocheck entry can be checked even while it shows no mark.
        s.checkable = s.checked || record->RadioItem() || record->AutoCheck();
    }
    if (action_->menu()) {
        s.hasPopup = true;
        s.expandable = true;
        s.expanded = action_->menu()->isVisible();
        s.collapsed = !s.expanded;
    }
    return s;
}

void* AccessibleMenuRow::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList AccessibleMenuRow::actionNames() const
{
    if (!isValid() || action_->isSeparator())
        return {};
    if (action_->menu())
        return {showMenuAction()};
    // Goes by checkable, not checked, so an autocheck entry offers toggle while it is unchecked
    // too.
    const QAccessible::State s = state();
    return {s.checkable ? toggleAction() : pressAction()};
}

void AccessibleMenuRow::doAction(const QString& actionName)
{
    // Names the row does not offer at present are ignored, so a submenu entry cannot be pressed
    // nor a plain row asked to show a menu.
    if (!isValid() || !actionNames().contains(actionName))
        return;
    menu::TMenuItem* record = this->record();
    if (!record || !record->Enabled())
        return;
    if (actionName == showMenuAction()) {
        // As Qt does: highlight the entry, which opens its submenu when the owner is open.
        if (action_->menu()->isVisible())
            action_->menu()->hide();
        else if (auto* menu = qobject_cast<QMenu*>(owner_.data()))
            menu->setActiveAction(action_);
        else if (auto* bar = qobject_cast<MenuBar*>(owner_.data()))
            bar->setActiveAction(action_);
        return;
    }
    record->Click();
}

QStringList AccessibleMenuRow::keyBindingsForAction(const QString& actionName) const
{
    // Three parts, which the bridge joins with ";": the access key, the keys that reach the row
    // from the window (none: the titles have no access keys), and the shortcut.
    if (!actionNames().contains(actionName))
        return {};
    const auto row = shownRow();
    if (!row)
        return {};
    const QString mnemonic = QString::fromStdString(menu::AccessKeyOf(row->caption)).toLower();
    // The accelerator is built from the record's shortcut code, but only when the shown row has
    // shortcut text.
    const QString accelerator = row->shortCut ? acceleratorName(row->item->ShortCut()) : QString();
    if (mnemonic.isEmpty() && accelerator.isEmpty())
        return {};
    return {mnemonic, QString(), accelerator};
}

QString AccessibleMenuRow::keyBinding() const
{
    const auto row = shownRow();
    if (!row || row->kind == menu::RowKind::Separator)
        return QString();
    if (row->shortCut)
        return QString::fromStdString(*row->shortCut); // the shortcut text the row shows
    // Without shortcut text the access key stands in: "&About" gives Alt+A, and a caption with no
    // marker gives an empty string.
    return QKeySequence::mnemonic(QString::fromStdString(row->caption))
        .toString(QKeySequence::NativeText);
}

} // namespace app
