#pragma once

// For tests of the compiled definition: how two trees or two menus differ, and the main menus of
// a compiled window definition loaded in one pass, as the window loads them.
#include "definition_compiled.h"
#include "definition_reader.h"
#include "main_menu.h"
#include "menu_item.h"
#include "menu_loader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace compiled_support {

inline std::string describe(const menu::DefinitionValue& value)
{
    using Kind = menu::DefinitionValue::Kind;
    std::string out = std::to_string(static_cast<int>(value.kind)) + ":";
    switch (value.kind) {
    case Kind::Integer: return out + std::to_string(value.integer);
    case Kind::String:
    case Kind::Identifier: return out + value.text;
    case Kind::Set:
        for (const std::string& item : value.items)
            out += item + ",";
        return out;
    case Kind::Binary:
        return out + value.file + "/" +
               std::string(reinterpret_cast<const char*>(value.bytes.data()), value.bytes.size());
    }
    return out;
}

// The first difference between two trees, with its path; empty when they are the same.
inline std::string FirstDifference(const menu::DefinitionNode& a, const menu::DefinitionNode& b)
{
    const std::string at = a.path() + ": ";
    if (a.name != b.name || a.className != b.className || a.line != b.line ||
        a.inherited != b.inherited)
        return at + "header " + b.name + ": " + b.className + " line " + std::to_string(b.line);
    if (a.properties.size() != b.properties.size())
        return at + "setting count";
    for (std::size_t i = 0; i < a.properties.size(); ++i) {
        const auto& p = a.properties[i];
        const auto& q = b.properties[i];
        if (p.name != q.name || p.line != q.line || describe(p.value) != describe(q.value))
            return at + "setting " + p.name;
    }
    if (a.children.size() != b.children.size())
        return at + "component count";
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (std::string d = FirstDifference(*a.children[i], *b.children[i]); !d.empty())
            return d;
    return {};
}

// Every field of two records and of all they hold (command identifiers aside: each record has
// its own); empty when they are the same.
inline std::string FirstRecordDifference(const menu::TMenuItem& a, const menu::TMenuItem& b)
{
    const auto bitmap = [](const menu::TMenuItem& item) {
        const auto& picture = item.Bitmap();
        return picture ? std::to_string(picture->width) + "x" + std::to_string(picture->height) +
                             "/" + std::to_string(picture->file.size())
                       : std::string("none");
    };
    if (a.Name() != b.Name() || a.Caption() != b.Caption() || a.ShortCut() != b.ShortCut() ||
        a.ImageIndex() != b.ImageIndex() || a.Checked() != b.Checked() ||
        a.RadioItem() != b.RadioItem() || a.GroupIndex() != b.GroupIndex() ||
        a.AutoCheck() != b.AutoCheck() || a.Enabled() != b.Enabled() ||
        a.Visible() != b.Visible() || a.Tag() != b.Tag() || a.HelpContext() != b.HelpContext() ||
        a.Hint() != b.Hint() || a.AutoHotkeys() != b.AutoHotkeys() ||
        a.AutoLineReduction() != b.AutoLineReduction() || bitmap(a) != bitmap(b) ||
        a.Count() != b.Count())
        return a.Name() + " / " + b.Name();
    for (int i = 0; i < a.Count(); ++i)
        if (std::string d = FirstRecordDifference(a.Items(i), b.Items(i)); !d.empty())
            return d;
    return {};
}

// Every TMainMenu of a compiled window definition, loaded in one pass as the window loads its
// main menu; whatever else the window holds is read and left. Throws as the walk does.
inline std::vector<std::unique_ptr<menu::TMainMenu>> LoadMainMenusOnePass(
    std::string_view compiled, const std::string& source, const menu::DefinitionFiles& files)
{
    menu::Definition definition;
    definition.source = source;
    menu::CompiledComponents components(compiled, definition, files, false);
    menu::DefinitionNode root;
    const std::size_t children = components.read(root, nullptr, 1);
    std::vector<std::unique_ptr<menu::TMainMenu>> menus;
    menu::DefinitionNode child;
    for (std::size_t i = 0; i < children; ++i) {
        const std::size_t held = components.read(child, &root, 2);
        if (child.className == "TMainMenu") {
            auto& loaded = menus.emplace_back(std::make_unique<menu::TMainMenu>());
            menu::LoadMainMenu(definition, child, held, components, 2, *loaded);
        } else {
            components.skip(held, &child, 3);
        }
    }
    components.finish();
    return menus;
}

// The same from the tree.
inline std::vector<std::unique_ptr<menu::TMainMenu>> LoadMainMenusFromTree(
    const menu::Definition& definition)
{
    std::vector<std::unique_ptr<menu::TMainMenu>> menus;
    for (const auto& child : definition.root->children)
        if (child->className == "TMainMenu") {
            auto& loaded = menus.emplace_back(std::make_unique<menu::TMainMenu>());
            menu::LoadMainMenu(definition, *child, *loaded);
        }
    return menus;
}

} // namespace compiled_support
