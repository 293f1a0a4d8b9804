/*
 * Builds a menu tree from a parsed window definition. LoadMainMenu applies the menu's own
 * settings, then walks the child nodes depth first. Each node becomes a detached item that gets
 * its settings before it joins its parent, and only then are its own children loaded. Setting
 * names are matched through a table, and each value is read through a SettingReader made for that
 * one property. Nothing is rolled back when an exception stops the load: what was set or added by
 * then stays in the menu.
 */
#include "menu/menu_loader.h"

#include "menu/bmp_info.h"
#include "menu/definition_values.h"
#include "menu/errors.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace menu {

namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

std::shared_ptr<const ItemBitmap> LoadBitmap(const SettingReader& setting)
{
    if (setting.Raw().kind != DefinitionValue::Kind::Binary)
        setting.Fail("'Bitmap' takes binary data or {file 'name'}");
    // Width and height start at 0, so data with no bytes skips the size reading below and still
    // gives a valid object for which HasBitmap is false.
    auto bitmap = std::make_shared<ItemBitmap>();
    bitmap->file = setting.Raw().bytes.Copy();
    if (!bitmap->file.empty()) { // empty data: an empty bitmap, which counts as none
        try {
            const BmpInfo info = ReadBmpInfo(bitmap->file);
            bitmap->width = info.width;
            bitmap->height = info.height;
        } catch (const EReadError& error) {
            // The caught text is joined on as the end of the sentence, so the messages of
            // ReadBmpInfo have to read on from "holds".
            setting.Fail(std::string("'Bitmap' holds ") + error.what());
        }
    }
    return bitmap;
}

enum class ItemSetting {
    Caption, ShortCut, ImageIndex, Checked, RadioItem, GroupIndex, AutoCheck, Enabled, Visible,
    Tag, HelpContext, Hint, AutoHotkeys, AutoLineReduction, Bitmap, Unknown
};

ItemSetting SettingOf(std::string_view name)
{
    using enum ItemSetting;
    // Built once, on the first call. The keys are views of string literals, which live as long as
    // the program, so they never dangle. The match is exact, letter case included: "caption" gives
    // Unknown. A new setting needs an enumerator, an entry here and a case in LoadItem.
    static const std::unordered_map<std::string_view, ItemSetting> settings{
        {"Caption", Caption},         {"ShortCut", ShortCut},
        {"ImageIndex", ImageIndex},   {"Checked", Checked},
        {"RadioItem", RadioItem},     {"GroupIndex", GroupIndex},
        {"AutoCheck", AutoCheck},     {"Enabled", Enabled},
        {"Visible", Visible},         {"Tag", Tag},
        {"HelpContext", HelpContext}, {"Hint", Hint},
        {"AutoHotkeys", AutoHotkeys}, {"AutoLineReduction", AutoLineReduction},
        {"Bitmap", Bitmap},
    };
    const auto found = settings.find(name);
    return found == settings.end() ? Unknown : found->second;
}

// Sets up one item without its children. The item has no parent yet, so the setters run before
// there are siblings for the group and radio rules to act on.
std::unique_ptr<TMenuItem> LoadItem(const Definition& definition, const DefinitionNode& node)
{
    if (node.className != "TMenuItem")
        FailDefinition(definition, node, node.line,
                       "a menu holds TMenuItem components, not " + node.className);
    auto item = std::make_unique<TMenuItem>();
    item->SetName(node.name);
    for (const DefinitionProperty& property : node.properties) {
        const SettingReader setting(definition, node, property);
        switch (SettingOf(property.name)) {
        case ItemSetting::Caption: item->SetCaption(setting.String()); break;
        case ItemSetting::ShortCut:
            // The bounds are those of the 16-bit type, so the cast loses nothing within them. The
            // stored number is the combined code: 16467 is 0x4053, which is scCtrl plus 0x53, the
            // key S.
            item->SetShortCut(static_cast<TShortCut>(setting.Integer(0, 65535)));
            break;
        case ItemSetting::ImageIndex:
            item->SetImageIndex(static_cast<std::int32_t>(setting.Integer(kInt32Min, kInt32Max)));
            break;
        case ItemSetting::Checked: item->SetChecked(setting.Boolean()); break;
        case ItemSetting::RadioItem: item->SetRadioItem(setting.Boolean()); break;
        case ItemSetting::GroupIndex:
            item->SetGroupIndex(static_cast<std::uint8_t>(setting.Integer(0, 255)));
            break;
        case ItemSetting::AutoCheck: item->SetAutoCheck(setting.Boolean()); break;
        case ItemSetting::Enabled: item->SetEnabled(setting.Boolean()); break;
        case ItemSetting::Visible: item->SetVisible(setting.Boolean()); break;
        case ItemSetting::Tag:
            item->SetTag(static_cast<std::int32_t>(setting.Integer(kInt32Min, kInt32Max)));
            break;
        case ItemSetting::HelpContext:
            item->SetHelpContext(static_cast<std::int32_t>(setting.Integer(kInt32Min, kInt32Max)));
            break;
        case ItemSetting::Hint: item->SetHint(setting.String()); break;
        case ItemSetting::AutoHotkeys: item->SetAutoHotkeys(setting.AutoFlag()); break;
        case ItemSetting::AutoLineReduction: item->SetAutoLineReduction(setting.AutoFlag()); break;
        case ItemSetting::Bitmap: item->SetBitmap(LoadBitmap(setting)); break;
        case ItemSetting::Unknown: setting.Unknown();
        }
    }
    return item;
}

// The child is added before its own children are loaded, so a subtree grows from a node already in
// place. Add may raise a group index: after a sibling with 2, a child stored with 0 ends up with
// 2. The recursion goes as deep as the definition nests.
void LoadChildren(const Definition& definition, const DefinitionNode& node, TMenuItem& parent)
{
    parent.ReserveChildren(node.children.size());
    for (const auto& childNode : node.children) {
        TMenuItem& child = parent.Add(LoadItem(definition, *childNode));
        LoadChildren(definition, *childNode, child);
    }
}

} // namespace

std::string LoadMainMenu(const Definition& definition, const DefinitionNode& node, TMainMenu& menu)
{
    std::string images;
    for (const DefinitionProperty& property : node.properties) {
        const SettingReader setting(definition, node, property);
        if (property.name == "AutoHotkeys" || property.name == "AutoLineReduction") {
            const TMenuAutoFlag flag = setting.AutoFlag();
            // maParent means asking the parent item, and the root has none to ask.
            if (flag == TMenuAutoFlag::maParent)
                setting.Fail("a main menu takes maAutomatic or maManual");
            if (property.name == "AutoHotkeys")
                menu.SetAutoHotkeys(flag);
            else
                menu.SetAutoLineReduction(flag);
        } else if (property.name == "Images") {
            images = setting.Identifier();
        } else if (property.name == "Left" || property.name == "Top") {
            setting.Integer(-32768, 32767); // the designer's position: no effect at run time
        } else {
            setting.Unknown();
        }
    }
    // The top-level nodes become children of the root item, after any it already holds, since
    // nothing is cleared first.
    LoadChildren(definition, node, menu.Items());
    return images;
}

} // namespace menu
