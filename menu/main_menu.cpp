/*
 * Runs a menu from its root record: prepares rows for showing, maps shortcut keys to records and
 * searches the tree. Opening a submenu goes through BeforeOpen, which chooses the owner and then
 * reduces its separators; ShownRows afterwards lists what is visible. Changes reach the observer
 * through the records themselves, which find this menu by way of the root.
 */
#include "menu/main_menu.h"

#include "menu/errors.h"
#include "menu/line_reduction.h"
#include "menu/names.h"
#include "menu/shortcut_text.h"

#include <algorithm>

namespace menu {

TMainMenu::TMainMenu()
{
    // Records find their menu by climbing to the topmost one and reading its menu_, so the link is
    // needed on the root.
    root_.menu_ = this;
    root_.SetAutoHotkeys(TMenuAutoFlag::maAutomatic);
    root_.SetAutoLineReduction(TMenuAutoFlag::maAutomatic);
}

static TMenuAutoFlag MenuLevelFlag(TMenuAutoFlag flag)
{
    // The root has no parent to ask, so maParent is stored as maAutomatic.
    return flag == TMenuAutoFlag::maManual ? TMenuAutoFlag::maManual : TMenuAutoFlag::maAutomatic;
}

void TMainMenu::SetAutoHotkeys(TMenuAutoFlag flag)
{
    root_.SetAutoHotkeys(MenuLevelFlag(flag));
}

void TMainMenu::SetAutoLineReduction(TMenuAutoFlag flag)
{
    root_.SetAutoLineReduction(MenuLevelFlag(flag));
}

void TMainMenu::BuildMenuBar()
{
    if (root_.EffectiveAutoLineReduction() == TMenuAutoFlag::maAutomatic)
        ReduceLines(root_);
}

void TMainMenu::BeforeOpen(TMenuItem& owner)
{
    if (&owner == &root_ || owner.Menu() != this)
        return;
    // The click comes first, so that rows the observer changes in answer to it are still covered
    // by the reduction.
    owner.Click();
    if (owner.EffectiveAutoLineReduction() == TMenuAutoFlag::maAutomatic)
        ReduceLines(owner);
}

ShownRow TMainMenu::RowOf(TMenuItem& item) const
{
    ShownRow row;
    row.item = &item;
    row.kind = item.IsLine()      ? RowKind::Separator
               : item.Count() > 0 ? RowKind::Submenu
                                  : RowKind::Plain;
    // Level counts ancestors: a bar title has 1 and an entry of its submenu 2, the first level to
    // show a shortcut.
    if (row.kind != RowKind::Separator) {
        row.caption = item.Caption();
        // Titles of the bar and submenu entries show no shortcut text.
        if (row.kind == RowKind::Plain && item.ShortCut() != 0 && item.Level() >= 2)
            row.shortCut = ShortCutToText(item.ShortCut());
        row.checked = item.Checked();
        row.radio = item.RadioItem();
        row.enabled = item.Enabled();
    }
    return row;
}

bool TMainMenu::HandleShortCut(TShortCut code, bool altGrHeld)
{
    if (altGrHeld)
        return false;
    TMenuItem* found = FindItemByShortCut(code);
    if (!found)
        return false;
    std::vector<TMenuItem*> path;
    for (TMenuItem* item = found; item && item != &root_; item = item->Parent())
        path.push_back(item);
    // Enabled is asked just before each click, as an earlier click may have changed it. With File
    // enabled and its submenu Recent disabled, a code inside Recent clicks File only, and the key
    // is still consumed.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (!(*it)->Enabled())
            break;
        (*it)->Click();
    }
    return true;
}

std::vector<ShownRow> TMainMenu::ShownRows(const TMenuItem& owner) const
{
    std::vector<ShownRow> rows;
    for (int i = 0; i < owner.Count(); ++i)
        if (owner.Items(i).Visible())
            rows.push_back(RowOf(owner.Items(i)));
    return rows;
}

template <typename Match> static TMenuItem* FindFirst(const TMenuItem& root, Match&& match)
{
    for (int i = 0; i < root.Count(); ++i) {
        TMenuItem& child = root.Items(i);
        if (match(child))
            return &child;
        if (TMenuItem* found = FindFirst(child, match))
            return found;
    }
    return nullptr;
}

TMenuItem* TMainMenu::FindItemByShortCut(TShortCut shortCut) const
{
    // 0 means no shortcut; without this test the first record lacking one would match.
    if (shortCut == 0)
        return nullptr;
    return FindFirst(root_,
                     [shortCut](const TMenuItem& item) { return item.ShortCut() == shortCut; });
}

TMenuItem* TMainMenu::FindItemByName(const std::string& name) const
{
    return FindFirst(root_, [&name](const TMenuItem& item) { return SameName(item.Name(), name); });
}

} // namespace menu
