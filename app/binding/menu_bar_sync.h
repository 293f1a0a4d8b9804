#pragma once

#include "menu/main_menu.h"

#include <QObject>
#include <unordered_map>

class QAction;
class QMenu;

namespace images {
class MenuRowStyle;
}

namespace app {

class MenuBar;
class DropDownMenu;
class ImageColumnOptions;

// Keeps Qt's menu bar and its menus in step with the menu model: the bar's titles, a menu for
// each shown submenu and an action for each shown row, with the caption, shortcut text and
// enabled state the model gives. A row's action hands a choice straight to its record's
// choosing rule. It decides nothing itself.
//
// A menu's rows are made when it first opens, as Qt's menus are filled in aboutToShow, and kept
// in step from then on: a start-up builds the bar and its nine empty menus only (makeAllRows
// makes every menu's, for assistive technology: AllRowsForTools). Every menu draws its rows
// with `rowStyle`, and is attached to the bar as it is made (MenuBar::attach).
class MenuBarSync : public QObject, public menu::MenuObserver {
    Q_OBJECT
public:
    MenuBarSync(menu::TMainMenu& model, MenuBar& bar, const ImageColumnOptions& pictures,
                images::MenuRowStyle& rowStyle);
    ~MenuBarSync() override;

    // The bar's titles, each with its menu.
    void build();
    // The rows of every shown submenu, as assistive technology sees them.
    void makeAllRows();

    QMenu* menuOf(const menu::TMenuItem& owner) const;
    QAction* actionOf(const menu::TMenuItem& item) const;
    // The record whose submenu `menu` shows, if any.
    menu::TMenuItem* ownerOf(const QMenu* menu) const;
    menu::TMenuItem* itemOf(const QAction* action) const;

public:
    void RowChanged(menu::TMenuItem& item) override;
    void RowsChanged(menu::TMenuItem& owner) override;

private:
    void fillBar();
    // The rows of `owner`'s menu: made the first time, brought up to date after.
    void fillMenu(menu::TMenuItem& owner);
    static bool sameKind(const menu::ShownRow& row, const QAction& action);
    QMenu* ensureMenu(menu::TMenuItem& owner);
    QAction* makeRow(const menu::ShownRow& row);
    static void apply(const menu::ShownRow& row, QAction& action);
    void forgetRowsOf(const menu::TMenuItem& owner);

    menu::TMainMenu& model_;
    MenuBar& bar_;
    const ImageColumnOptions& pictures_;
    images::MenuRowStyle& rowStyle_;
    // A shown record's row, and a submenu's menu; the other way round, a row carries its record
    // as its action's data (a menu's through its menuAction).
    std::unordered_map<const menu::TMenuItem*, QAction*> actions_;
    std::unordered_map<const menu::TMenuItem*, DropDownMenu*> menus_;
};

} // namespace app
