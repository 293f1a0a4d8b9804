#pragma once

#include "menu/main_menu.h"

#include <QObject>
#include <unordered_map>

class QAction;
class QMenu;
class QMenuBar;

namespace images {
class MenuRowStyle;
}

namespace app {

class RowPictures;

// Keeps Qt's menu bar and its menus in step with the menu model: the bar's titles, a menu for
// each shown submenu and an action for each shown row, with the caption, shortcut text and
// enabled state the model gives. A row's action hands a choice straight to its record's
// choosing rule. It decides nothing itself.
class MenuBarSync : public QObject, public menu::MenuObserver {
    Q_OBJECT
public:
    MenuBarSync(menu::TMainMenu& model, QMenuBar& bar, const RowPictures& pictures);
    ~MenuBarSync() override;

    // The bar's titles and the rows of every shown submenu below them.
    void build();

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

private:
    void fillBar();
    void fillMenu(menu::TMenuItem& owner);
    static bool sameKind(const menu::ShownRow& row, const QAction& action);
    QMenu* ensureMenu(menu::TMenuItem& owner);
    QAction* makeRow(const menu::ShownRow& row);
    static void apply(const menu::ShownRow& row, QAction& action);
    void forgetRowsOf(const menu::TMenuItem& owner);

    menu::TMainMenu& model_;
    QMenuBar& bar_;
    const RowPictures& pictures_;
    images::MenuRowStyle* rowStyle_ = nullptr;
    std::unordered_map<const menu::TMenuItem*, QMenu*> menus_;
    std::unordered_map<const menu::TMenuItem*, QAction*> actions_;
    // The other way round: every row is looked up on each measuring and painting.
    std::unordered_map<const QAction*, menu::TMenuItem*> rowItems_;
    std::unordered_map<const QMenu*, menu::TMenuItem*> owners_;
};

} // namespace app
