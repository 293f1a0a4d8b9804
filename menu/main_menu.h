#pragma once

#include "menu/menu_item.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace menu {

// What the menu needs to know of an image list bound to it.
class ImageListInfo {
public:
    virtual ~ImageListInfo() = default;
    virtual int Count() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

// Told when something a row shows has changed. `rowChanged`: the look of one row (caption,
// shortcut, picture, marks, enabled state). `rowsChanged`: which rows a menu shows (a child's
// visibility, a child added); the item is the owner of that menu, the root for the bar.
class MenuObserver {
public:
    virtual ~MenuObserver() = default;
    virtual void RowChanged(TMenuItem& item) = 0;
    virtual void RowsChanged(TMenuItem& owner) = 0;
    // An enabled record was chosen (a click, a shortcut key, its submenu opening).
    virtual void ItemChosen(TMenuItem& /*item*/) {}
};

enum class RowKind { Separator, Submenu, Plain };

// One shown entry of a menu, as the toolkit is to show it.
struct ShownRow {
    TMenuItem* item = nullptr;
    RowKind kind = RowKind::Plain;
    std::string caption;
    // The shortcut code's text, on plain entries below the bar that carry a code (a key without a
    // name gives an empty text, and its column all the same).
    std::optional<std::string> shortCut;
    bool checked = false;
    bool radio = false;
    bool enabled = true;
};

// The main menu: a root record that no table shows, whose children are the titles of the bar.
class TMainMenu {
public:
    TMainMenu();
    TMainMenu(const TMainMenu&) = delete;
    TMainMenu& operator=(const TMainMenu&) = delete;

    TMenuItem& Items() { return root_; }
    const TMenuItem& Items() const { return root_; }

    // Held by the root; the main menu knows only maAutomatic and maManual.
    TMenuAutoFlag AutoHotkeys() const { return root_.AutoHotkeys(); }
    void SetAutoHotkeys(TMenuAutoFlag flag);
    TMenuAutoFlag AutoLineReduction() const { return root_.AutoLineReduction(); }
    void SetAutoLineReduction(TMenuAutoFlag flag);

    const ImageListInfo* Images() const { return images_; }
    void SetImages(const ImageListInfo* images) { images_ = images; }

    void SetObserver(MenuObserver* observer) { observer_ = observer; }
    MenuObserver* Observer() const { return observer_; }

    // The bar is needed: line reduction over the titles. The rows then come from ShownRows.
    void BuildMenuBar();
    // A submenu of `owner` is about to open: its entry is chosen and line reduction runs; a
    // separator it hides or shows reaches the observer, which brings the rows up to date.
    void BeforeOpen(TMenuItem& owner);
    // The shortcut rule for a key pressed in the main window: chooses the records on the path to
    // the first record carrying `code`, outermost first, stopping at the first disabled one.
    // Returns whether the key is consumed: whenever a record carries the code. A key pressed
    // while AltGr is held is never a shortcut.
    bool HandleShortCut(TShortCut code, bool altGrHeld = false);

    std::vector<ShownRow> ShownRows(const TMenuItem& owner) const;
    ShownRow RowOf(TMenuItem& item) const;

    // Searches below the root; the root itself is never found.
    // First record in table order carrying the code, hidden ones included.
    TMenuItem* FindItemByShortCut(TShortCut shortCut) const;
    TMenuItem* FindItemByName(const std::string& name) const; // letter case ignored

private:
    friend class TMenuItem;
    TMenuItem root_;
    const ImageListInfo* images_ = nullptr;
    MenuObserver* observer_ = nullptr;
};

// Depth first, each record before its children: the order of the definition.
template <typename Visit> void ForEachItem(const TMenuItem& parent, Visit&& visit)
{
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem& child = parent.Items(i);
        visit(child);
        ForEachItem(child, visit);
    }
}

} // namespace menu
