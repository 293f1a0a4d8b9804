#pragma once

#include "main_menu.h"

#include <QObject>
#include <functional>
#include <string>
#include <unordered_map>

class QAction;
class QImage;
class QMenu;
class QMenuBar;

namespace images {
class MenuRowStyle;
class TImageList;
struct OwnerDrawnRow;
} // namespace images

namespace app {

// Shows the menu model in a QMenuBar and routes Qt's menu events back into the model's rules.
// It decides nothing itself: every label, mark and state comes from the model.
class MenuBinding : public QObject, public menu::MenuObserver {
    Q_OBJECT
public:
    MenuBinding(menu::TMainMenu& model, QMenuBar& bar);
    ~MenuBinding() override;

    // The image list bound to the menu, if any; set before build().
    void setImages(const images::TImageList* images) { images_ = images; }

    // The menu build: the bar's titles and the rows of every shown submenu below them.
    void build();

    QMenu* menuOf(const menu::TMenuItem& owner) const;
    QAction* actionOf(const menu::TMenuItem& item) const;
    // The record whose submenu `menu` shows, if any.
    menu::TMenuItem* ownerOf(const QMenu* menu) const;
    menu::TMenuItem* itemOf(const QAction* action) const;

    // The row of `action` was chosen: the model's choosing rule, then the row shows its result.
    void choose(QAction* action);

    void rowChanged(const menu::TMenuItem& item) override;
    void rowsChanged(const menu::TMenuItem& owner) override;
    void itemChosen(const menu::TMenuItem& item) override;

    // Where the highlighted row's hint goes (the application's hint).
    std::function<void(const std::string& hint)> onHint;
    // Where a help request for a context number goes, once the menus are closed.
    std::function<void(std::int32_t context)> onHelp;

    // The hint rule: the highlighted row of the innermost open menu, other than `closing`.
    void updateHint(const QMenu* closing = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void requestHelp(const menu::TMenuItem& row, const menu::TMenuItem* menuOwner);
    bool describeRow(const QAction* action, images::OwnerDrawnRow& row) const;
    const QImage& bitmapOf(const menu::TMenuItem& item) const;
    void fillBar();
    void fillMenu(menu::TMenuItem& owner);
    static bool sameKind(const menu::ShownRow& row, const QAction& action);
    QMenu* ensureMenu(menu::TMenuItem& owner);
    QAction* makeRow(const menu::ShownRow& row);
    void apply(const menu::ShownRow& row, QAction* action);
    void forgetRowsOf(const menu::TMenuItem& owner);

    menu::TMainMenu& model_;
    QMenuBar& bar_;
    std::unordered_map<const menu::TMenuItem*, QMenu*> menus_;
    std::unordered_map<const menu::TMenuItem*, QAction*> actions_;
    // The other way round: every row is looked up on each measuring and painting.
    std::unordered_map<const QAction*, menu::TMenuItem*> rowItems_;
    std::unordered_map<const QMenu*, menu::TMenuItem*> owners_;
    const images::TImageList* images_ = nullptr;
    images::MenuRowStyle* rowStyle_ = nullptr;
    mutable std::unordered_map<const menu::ItemBitmap*, QImage> bitmaps_;
};

} // namespace app
