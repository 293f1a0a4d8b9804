#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace menu {

class TMainMenu;

enum class TMenuAutoFlag : std::uint8_t { maAutomatic, maManual, maParent };

// Key in the low byte (a virtual-key code), modifier bits above it.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// A record's own picture, kept as the BMP file it was stored as. Width or height 0 counts as none.
struct ItemBitmap {
    std::vector<std::uint8_t> file;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// One entry of the menu. Owns its children in order; the parent pointer does not own.
// Setters keep the group and radio rules and tell the menu's observer what a row shows.
class TMenuItem {
public:
    TMenuItem();
    ~TMenuItem();
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut shortCut);

    std::int32_t ImageIndex() const { return imageIndex_; }
    void SetImageIndex(std::int32_t index);

    const std::shared_ptr<const ItemBitmap>& Bitmap() const { return bitmap_; }
    bool HasBitmap() const { return bitmap_ && !bitmap_->empty(); }
    void SetBitmap(std::shared_ptr<const ItemBitmap> bitmap);

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool radio);

    std::uint8_t GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(std::uint8_t groupIndex); // throws EMenuError when it would fall

    bool AutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool autoCheck) { autoCheck_ = autoCheck; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    std::int32_t Tag() const { return tag_; }
    void SetTag(std::int32_t tag) { tag_ = tag; }

    std::int32_t HelpContext() const { return helpContext_; }
    void SetHelpContext(std::int32_t context) { helpContext_ = context; }

    const std::string& Hint() const { return hint_; }
    void SetHint(std::string hint) { hint_ = std::move(hint); }

    TMenuAutoFlag AutoHotkeys() const { return autoHotkeys_; }
    void SetAutoHotkeys(TMenuAutoFlag flag) { autoHotkeys_ = flag; }
    TMenuAutoFlag AutoLineReduction() const { return autoLineReduction_; }
    void SetAutoLineReduction(TMenuAutoFlag flag) { autoLineReduction_ = flag; }

    // maParent resolved through the ancestors; a root that holds maParent counts as automatic.
    TMenuAutoFlag EffectiveAutoHotkeys() const;
    TMenuAutoFlag EffectiveAutoLineReduction() const;

    TMenuItem* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    TMenuItem& Items(int index) const { return *children_.at(static_cast<std::size_t>(index)); }

    // Adds as the last child; raises the child's group index to the previous last child's.
    TMenuItem& Add(std::unique_ptr<TMenuItem> child);
    // Room for `count` children in all, for a loader that knows how many will be added.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }

    bool IsLine() const { return caption_ == "-"; }
    // Level in the tree: 0 for the root, 1 for a title of the menu bar.
    int Level() const;

    // The choosing rule: disabled does nothing, autocheck toggles Checked.
    void Click();

    TMainMenu* Menu() const;

private:
    friend class TMainMenu;
    friend bool ReduceLines(TMenuItem& parent);

    enum class Change { Row, Structure };
    void Notify(Change change);
    void TurnSiblingsOff();

    std::string name_;
    std::string caption_;
    std::string hint_;
    std::shared_ptr<const ItemBitmap> bitmap_;
    std::vector<std::unique_ptr<TMenuItem>> children_;
    TMenuItem* parent_ = nullptr;
    TMainMenu* menu_ = nullptr; // set on the root only
    std::int32_t imageIndex_ = -1;
    std::int32_t tag_ = 0;
    std::int32_t helpContext_ = 0;
    TShortCut shortCut_ = 0;
    std::uint8_t groupIndex_ = 0;
    TMenuAutoFlag autoHotkeys_ = TMenuAutoFlag::maParent;
    TMenuAutoFlag autoLineReduction_ = TMenuAutoFlag::maParent;
    bool checked_ = false;
    bool radioItem_ = false;
    bool autoCheck_ = false;
    bool enabled_ = true;
    bool visible_ = true;
};

} // namespace menu
