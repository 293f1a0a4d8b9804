#pragma once

#include "menu/main_menu.h"

#include <QAccessible>
#include <QObject>
#include <unordered_map>
#include <unordered_set>

class QAction;
class QMenu;

namespace images {
class MenuRowStyle;
}

namespace app {

class MenuBar;
class RowPictures;

// Keeps Qt's menu bar and its menus in step with the menu model: the bar's titles, a menu for
// each shown submenu and an action for each shown row, with the caption, shortcut text and
// enabled state the model gives. A row's action hands a choice straight to its record's
// choosing rule. It decides nothing itself.
//
// A menu's rows are made when it first opens, as Qt's menus are filled in aboutToShow, and kept
// in step from then on: a start-up builds the bar and its nine empty menus only. Assistive
// technology lists closed menus too, so while it is active every menu has its rows, made at once
// when it becomes active.
class MenuBarSync : public QObject,
                    public menu::MenuObserver,
                    public QAccessible::ActivationObserver {
    Q_OBJECT
public:
    MenuBarSync(menu::TMainMenu& model, MenuBar& bar, const RowPictures& pictures);
    ~MenuBarSync() override;

    // The bar's titles, each with its menu; every menu's rows too while assistive technology is
    // active.
    void build();
    // The rows of every shown submenu, as assistive technology sees them.
    void makeAllRows();

    QMenu* menuOf(const menu::TMenuItem& owner) const;
    QAction* actionOf(const menu::TMenuItem& item) const;
    // The record whose submenu `menu` shows, if any.
    menu::TMenuItem* ownerOf(const QMenu* menu) const;
    menu::TMenuItem* itemOf(const QAction* action) const;

signals:
    // A menu for a submenu was made (the sync keeps it until the bar goes).
    void menuMade(QMenu* menu);
    // The submenu of `owner` is about to open; its rows are brought up to date next.
    void menuOpening(const menu::TMenuItem& owner);
    // A shown row took up a change of its record.
    void rowUpdated(const menu::TMenuItem& item);
    // The rows of `owner`'s menu (the root's: the bar's titles) were laid out again.
    void rowsRebuilt(const menu::TMenuItem& owner);
    // An enabled record was chosen (a click, a shortcut key, its submenu opening).
    void chosen(const menu::TMenuItem& item);

public:
    void RowChanged(menu::TMenuItem& item) override;
    void RowsChanged(menu::TMenuItem& owner) override;
    void ItemChosen(menu::TMenuItem& item) override;
    void accessibilityActiveChanged(bool active) override;

private:
    void fillBar();
    // The rows of `owner`'s menu: made the first time, brought up to date after.
    void fillMenu(menu::TMenuItem& owner);
    bool hasRows(const QMenu* menu) const { return filled_.count(menu) != 0; }
    static bool sameKind(const menu::ShownRow& row, const QAction& action);
    QMenu* ensureMenu(menu::TMenuItem& owner);
    QAction* makeRow(const menu::ShownRow& row);
    static void apply(const menu::ShownRow& row, QAction& action);
    void forgetRowsOf(const menu::TMenuItem& owner);

    menu::TMainMenu& model_;
    MenuBar& bar_;
    const RowPictures& pictures_;
    images::MenuRowStyle* rowStyle_ = nullptr;
    std::unordered_map<const menu::TMenuItem*, QMenu*> menus_;
    std::unordered_map<const menu::TMenuItem*, QAction*> actions_;
    // The other way round: every row is looked up on each measuring and painting.
    std::unordered_map<const QAction*, menu::TMenuItem*> rowItems_;
    std::unordered_map<const QMenu*, menu::TMenuItem*> owners_;
    std::unordered_set<const QMenu*> filled_; // the menus whose rows have been made
};

} // namespace app
