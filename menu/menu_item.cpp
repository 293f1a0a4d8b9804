/*
 * Keeps the tree of menu records, in which each parent owns its children. Most setters return
 * early on an equal value, otherwise store it and call Notify, which climbs to the top record to
 * find the menu and its observer; a tree outside a menu changes silently. Two rules hold among
 * siblings: group indexes never fall from one child to the next, and a radio entry that becomes
 * checked clears the others of its group.
 */
#include "menu/menu_item.h"

#include "menu/errors.h"
#include "menu/main_menu.h"

#include <algorithm>

namespace menu {

TMenuItem::TMenuItem() = default;

TMenuItem::~TMenuItem()
{
    children_.clear(); // children go first, in case one of them is asked about its parent
}

TMainMenu* TMenuItem::Menu() const
{
    const TMenuItem* item = this;
    while (item->parent_)
        item = item->parent_;
    return item->menu_;
}

int TMenuItem::Level() const
{
    int level = 0;
    for (const TMenuItem* item = parent_; item; item = item->parent_)
        ++level;
    return level;
}

// A change of structure is reported on the parent, whose list of rows it alters; a record without
// a parent has nothing to report.
void TMenuItem::Notify(Change change)
{
    const TMainMenu* menu = Menu();
    MenuObserver* observer = menu ? menu->Observer() : nullptr;
    if (!observer)
        return;
    if (change == Change::Row)
        observer->RowChanged(*this);
    else if (parent_)
        observer->RowsChanged(*parent_);
}

void TMenuItem::SetCaption(std::string caption)
{
    if (caption == caption_)
        return;
    caption_ = std::move(caption);
    Notify(Change::Row);
}

void TMenuItem::SetShortCut(TShortCut shortCut)
{
    if (shortCut == shortCut_)
        return;
    shortCut_ = shortCut;
    Notify(Change::Row);
}

void TMenuItem::SetImageIndex(std::int32_t index)
{
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    Notify(Change::Row);
}

void TMenuItem::SetBitmap(std::shared_ptr<const ItemBitmap> bitmap)
{
    // There is no test for equality here, so setting the same bitmap again also notifies.
    bitmap_ = std::move(bitmap);
    Notify(Change::Row);
}

void TMenuItem::SetChecked(bool checked)
{
    if (checked == checked_)
        return;
    checked_ = checked;
    Notify(Change::Row);
    // The siblings are cleared by calls to SetChecked(false), which cannot come back here because
    // their mark is then off.
    if (checked_ && radioItem_)
        TurnSiblingsOff();
}

void TMenuItem::SetRadioItem(bool radio)
{
    if (radio == radioItem_)
        return;
    radioItem_ = radio;
    Notify(Change::Row);
    if (checked_ && radioItem_)
        TurnSiblingsOff();
}

void TMenuItem::SetGroupIndex(std::uint8_t groupIndex)
{
    if (groupIndex == groupIndex_)
        return;
    if (!parent_) {
        groupIndex_ = groupIndex;
        return;
    }
    auto& siblings = parent_->children_;
    const auto self = std::find_if(siblings.begin(), siblings.end(),
                                   [this](const auto& child) { return child.get() == this; });
    // The check runs before anything is written, so a throw leaves all indexes as they were.
    for (auto it = siblings.begin(); it != self; ++it)
        if ((*it)->groupIndex_ > groupIndex)
            throw EMenuError("GroupIndex cannot be less than a previous menu item's GroupIndex");

    groupIndex_ = groupIndex;
    std::vector<TMenuItem*> raised;
    // Later siblings are raised to keep the order: setting the second of 0, 1, 1, 3 to 2 gives 0,
    // 2, 2, 3.
    for (auto it = std::next(self); it != siblings.end(); ++it)
        if ((*it)->groupIndex_ < groupIndex) {
            (*it)->groupIndex_ = groupIndex;
            raised.push_back(it->get());
        }
    // One mark per group. The record whose index was set keeps its mark and its new mates lose
    // theirs; otherwise the first checked radio entry raised into the group keeps its mark.
    if (checked_ && radioItem_) {
        TurnSiblingsOff();
        return;
    }
    // Marks are cleared only once all indexes are final. The first checked entry clears the later
    // ones, which then fail this test.
    for (TMenuItem* item : raised)
        if (item->checked_ && item->radioItem_)
            item->TurnSiblingsOff();
}

void TMenuItem::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Notify(Change::Row);
}

void TMenuItem::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    Notify(Change::Structure);
}

void TMenuItem::TurnSiblingsOff()
{
    if (!parent_)
        return;
    // Entries of the same group that are not radio items keep their marks.
    for (const auto& sibling : parent_->children_)
        if (sibling.get() != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_)
            sibling->SetChecked(false);
}

static TMenuAutoFlag Resolve(const TMenuItem* item, TMenuAutoFlag (TMenuItem::*field)() const)
{
    for (; item; item = item->Parent()) {
        const TMenuAutoFlag flag = (item->*field)();
        if (flag != TMenuAutoFlag::maParent)
            return flag;
    }
    // Reached when the topmost record says maParent too.
    return TMenuAutoFlag::maAutomatic;
}

TMenuAutoFlag TMenuItem::EffectiveAutoHotkeys() const
{
    return Resolve(this, &TMenuItem::AutoHotkeys);
}

TMenuAutoFlag TMenuItem::EffectiveAutoLineReduction() const
{
    return Resolve(this, &TMenuItem::AutoLineReduction);
}

TMenuItem& TMenuItem::Add(std::unique_ptr<TMenuItem> child)
{
    if (!child)
        throw EMenuError("Cannot add a missing menu item");
    // The last child has the highest index, so comparing with it is enough: a child with 0 added
    // after one with 2 becomes 2.
    if (!children_.empty() && children_.back()->groupIndex_ > child->groupIndex_)
        child->groupIndex_ = children_.back()->groupIndex_;
    // The parent must be set before the steps below, as both clearing the siblings and notifying
    // go through it. A checked radio entry that joins a group takes the mark from those already
    // there.
    child->parent_ = this;
    children_.push_back(std::move(child));
    TMenuItem& added = *children_.back();
    if (added.checked_ && added.radioItem_)
        added.TurnSiblingsOff();
    added.Notify(Change::Structure);
    return added;
}

void TMenuItem::Click()
{
    if (!enabled_)
        return;
    // The observer hears of the choice before the automatic check mark flips, so in ItemChosen it
    // still sees the old state. The record must outlive that call, as it is used afterwards.
    if (const TMainMenu* menu = Menu(); menu && menu->Observer())
        menu->Observer()->ItemChosen(*this);
    if (autoCheck_)
        SetChecked(!checked_);
}

} // namespace menu
