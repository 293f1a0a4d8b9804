#pragma once

#include "menu/main_menu.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace app {

// What assistive technology sees of one shown row of a bench menu: the caption as shown (no
// access-key marker, no shortcut part); the key binding in the standard three parts (access key,
// path, accelerator: "a;;" for About..., ";;<Control>f" for Find...), with the shortcut text as
// shown as its accelerator text; the record's enabled and checked states; a submenu entry
// expandable, expanded or collapsed as its menu is open or not; and an action that runs the
// model's choosing rule.
class AccessibleMenuRow : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // `owner` shows the row: a bench menu, or the bar for a title. The row carries its record
    // (row_record.h).
    AccessibleMenuRow(QWidget* owner, QAction* action);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    menu::TMenuItem* record() const;
    std::optional<menu::ShownRow> shownRow() const;
    QString keyBinding() const;

    QPointer<QWidget> owner_;
    QPointer<QAction> action_;
};

// Qt asks it for the interfaces of the menu bar (AccessibleMenuBar), of each bench menu
// (AccessibleMenu) and of each row:
// AccessibleMenuRow for the rows of bench menus and the bar's titles that open them. The
// application installs it (QAccessible::installFactory).
QAccessibleInterface* accessibleMenuFactory(const QString& className, QObject* object);

} // namespace app
