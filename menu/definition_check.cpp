/*
 * Checks a window definition at two stages: as the raw tree, where rules that loading would mend
 * can still be seen broken, and as a loaded menu, whose rows are counted and whose menus are
 * opened in turn. An Exception from reading or loading becomes a line among the report's problems.
 * The order matters: stored rules and stored figures come first, because opening a menu can hide
 * separators, and the image figures come last, since they depend on what can still be shown. A
 * finished report can then be laid out as a text table.
 */
#include "menu/definition_check.h"

#include "menu/errors.h"
#include "menu/line_reduction.h"
#include "menu/main_menu.h"
#include "menu/menu_loader.h"

#include <cstdio>
#include <map>
#include <set>

namespace menu {

namespace {

// A setting as the definition gives it, before the model applies its rules to it.
const DefinitionValue* Stored(const DefinitionNode& node, const char* name)
{
    for (const DefinitionProperty& property : node.properties)
        if (property.name == name)
            return &property.value;
    return nullptr;
}

std::int64_t StoredInt(const DefinitionNode& node, const char* name, std::int64_t fallback)
{
    const DefinitionValue* value = Stored(node, name);
    return value ? value->integer : fallback;
}

// The fallback stands in only for an absent setting; a stored word other than "True" reads as
// false even when the fallback is true.
bool StoredBool(const DefinitionNode& node, const char* name, bool fallback)
{
    const DefinitionValue* value = Stored(node, name);
    return value ? value->text == "True" : fallback;
}

// Looks only at the root's direct children and takes the first match, which stays owned by the
// tree.
const DefinitionNode* FindMainMenu(const DefinitionNode& root)
{
    for (const auto& child : root.children)
        if (child->className == "TMainMenu")
            return child.get();
    return nullptr;
}

// Rules that the model would quietly mend: checked against what the definition stores.
void CheckStoredRules(const DefinitionNode& parent, std::map<std::int64_t, std::string>& shortcuts,
                      int imageCount, std::vector<std::string>& problems)
{
    // The group and radio state is local to one level, while `shortcuts` is handed down the
    // recursion and so covers the whole tree.
    std::int64_t previousGroup = 0;
    std::string previousName;
    std::map<std::int64_t, std::string> checkedRadio; // group index -> first checked entry
    for (const auto& child : parent.children) {
        const DefinitionNode& node = *child;
        const std::int64_t group = StoredInt(node, "GroupIndex", 0);
        if (group < previousGroup)
            problems.push_back(node.Path() + ": GroupIndex " + std::to_string(group) +
                               " is less than that of " + previousName + " (" +
                               std::to_string(previousGroup) + ")");
        // Keeps the highest index so far: after 1, 3, 2 the limit is still 3, so a following 2 is
        // reported too.
        previousGroup = std::max(previousGroup, group);
        previousName = node.name;

        if (StoredBool(node, "RadioItem", false) && StoredBool(node, "Checked", false)) {
            // emplace leaves an entry that is there already, so `it` gives the first checked one
            // in the group and `first` is false for each later one.
            const auto [it, first] = checkedRadio.emplace(group, node.name);
            if (!first)
                problems.push_back(node.Path() + ": a second checked entry in radio group " +
                                   std::to_string(group) + " (with " + it->second + ")");
        }
        if (const std::int64_t code = StoredInt(node, "ShortCut", 0); code != 0) {
            const auto [it, first] = shortcuts.emplace(code, node.name);
            if (!first)
                problems.push_back(node.Path() + ": shortcut code " + std::to_string(code) +
                                   " is carried by " + it->second + " already");
        }
        const std::int64_t image = StoredInt(node, "ImageIndex", -1);
        // -1 stands for no image and passes. With 5 images, 0 to 4 pass while 5 and -2 are
        // reported.
        if (image < -1 || image >= imageCount)
            problems.push_back(node.Path() + ": image index " + std::to_string(image) +
                               " lies outside the list of " + std::to_string(imageCount));
        CheckStoredRules(node, shortcuts, imageCount, problems);
    }
}

// A record is never shown when it or a record above it is hidden, or a record above it is
// disabled (its submenu cannot open).
bool CanBeShown(const TMenuItem& item)
{
    if (!item.Visible())
        return false;
    // The record's own Enabled is not asked, since a disabled row still shows. The walk up stops
    // before the topmost record, which has no parent.
    for (const TMenuItem* above = item.Parent(); above && above->Parent(); above = above->Parent())
        if (!above->Visible() || !above->Enabled())
            return false;
    return true;
}

// A menu's own row (`own`) counts in the rows and in the state figures such as hidden and images,
// but not among the entries, separators or submenus, which describe what lies below it.
void AddRow(MenuFigures& figures, const TMenuItem& item, bool own)
{
    ++figures.rows;
    if (!own) {
        if (item.IsLine())
            ++figures.separators;
        else
            ++figures.entries;
        if (!item.IsLine() && item.Count() > 0)
            ++figures.submenus;
    }
    figures.hidden += !item.Visible();
    figures.disabled += !item.Enabled();
    figures.images += item.ImageIndex() >= 0;
    figures.shortcuts += item.ShortCut() != 0;
    figures.bitmaps += item.HasBitmap();
}

// Works depth first, so a menu's figures come before those of its submenus. `owner` itself gets
// none.
void CollectMenus(const TMainMenu& menu, const TMenuItem& owner, DefinitionReport& report)
{
    for (int i = 0; i < owner.Count(); ++i) {
        TMenuItem& item = owner.Items(i);
        if (item.Count() == 0)
            continue;
        MenuFigures figures;
        figures.name = item.Name();
        figures.caption = item.Caption();
        figures.level = item.Level();
        // Counted before ReduceLines below, so `hidden` leaves out the separators that this call
        // hides, while `shown` is taken after it.
        AddRow(figures, item, true);
        ForEachItem(item, [&figures](const TMenuItem& below) { AddRow(figures, below, false); });
        if (item.EffectiveAutoLineReduction() == TMenuAutoFlag::maAutomatic)
            ReduceLines(item);
        for (const ShownRow& row : menu.ShownRows(item)) {
            ++figures.shown;
            figures.shownSeparators += row.kind == RowKind::Separator;
        }
        report.menus.push_back(figures);
        CollectMenus(menu, item, report);
    }
}

} // namespace

DefinitionReport CheckDefinition(std::string_view text, const std::string& source, int imageCount,
                                 const DefinitionFiles& files)
{
    DefinitionReport report;
    report.total.name = "(all)";
    TMainMenu menu;
    try {
        const Definition definition = ReadDefinition(text, source, files);
        const DefinitionNode* menuNode = FindMainMenu(*definition.root);
        if (!menuNode) {
            report.problems.push_back(source + ": no TMainMenu in the definition");
            return report;
        }
        std::map<std::int64_t, std::string> shortcuts;
        // Runs before loading, which may mend the values or throw; problems added here stay in the
        // report either way.
        CheckStoredRules(*menuNode, shortcuts, imageCount, report.problems);
        LoadMainMenu(definition, *menuNode, menu);
    } catch (const Exception& error) {
        // The menu may be loaded only in part at this point, so no figures are taken from it.
        report.problems.push_back(error.what());
        return report;
    }

    // Every separator's state before any menu opens, to tell what line reduction hides.
    std::map<const TMenuItem*, bool> visibleBefore;
    ForEachItem(menu.Items(), [&](const TMenuItem& item) {
        if (item.IsLine())
            visibleBefore[&item] = item.Visible();
    });
    // Figures as stored, before any menu opens.
    ForEachItem(menu.Items(), [&](const TMenuItem& item) { AddRow(report.total, item, false); });
    menu.BuildMenuBar();
    CollectMenus(menu, menu.Items(), report);
    ForEachItem(menu.Items(), [&](const TMenuItem& item) {
        if (item.IsLine() && visibleBefore[&item] && !item.Visible())
            report.hiddenByLineReduction.push_back(item.Name());
    });
    // The total's shown rows are those of the bar itself, not a sum over all menus.
    for (const ShownRow& row : menu.ShownRows(menu.Items())) {
        ++report.total.shown;
        report.total.shownSeparators += row.kind == RowKind::Separator;
    }

    std::map<int, int> named; // index -> records naming it
    std::set<int> seen;       // indexes named by a record that can be shown
    // For example, records naming 4, 4 and 7 in a list of 10, the last one hidden, give 3 records,
    // 2 distinct, 1 named more than once, 8 named by none, 1 that can be seen and 1 never seen.
    ForEachItem(menu.Items(), [&](const TMenuItem& item) {
        if (item.ImageIndex() < 0)
            return;
        ++report.images.records;
        ++named[item.ImageIndex()];
        if (CanBeShown(item))
            seen.insert(item.ImageIndex());
    });
    report.images.distinct = static_cast<int>(named.size());
    for (const auto& [index, count] : named)
        report.images.namedMoreThanOnce += count > 1;
    for (int index = 0; index < imageCount; ++index)
        report.images.namedByNone += named.count(index) == 0;
    report.images.canBeSeen = static_cast<int>(seen.size());
    // Works as a difference because `seen` takes its indexes from the same records as `named` and
    // is a subset of it.
    report.images.neverSeen = report.images.distinct - report.images.canBeSeen;
    return report;
}

std::string FormatReport(const DefinitionReport& report)
{
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%-40s %5s %7s %5s %4s %6s %8s %6s %6s %7s %5s\n", "menu",
                  "rows", "entries", "seps", "subs", "hidden", "disabled", "images", "short",
                  "bitmaps", "shown");
    out += line;
    const auto row = [&](const MenuFigures& f) {
        // Two spaces for each level below the bar: level 3 is indented by 4. The total has level
        // 0, and max keeps its -1 from turning into a huge unsigned length.
        const std::string label =
            std::string(static_cast<std::size_t>(2 * std::max(0, f.level - 1)), ' ') + f.name +
            (f.caption.empty() ? "" : " \"" + f.caption + "\"");
        std::snprintf(line, sizeof line, "%-40s %5d %7d %5d %4d %6d %8d %6d %6d %7d %2d/%-2d\n",
                      label.c_str(), f.rows, f.entries, f.separators, f.submenus, f.hidden,
                      f.disabled, f.images, f.shortcuts, f.bitmaps, f.shown, f.shownSeparators);
        out += line;
    };
    for (const MenuFigures& figures : report.menus)
        row(figures);
    row(report.total);
    const ImageFigures& i = report.images;
    out += "images: " + std::to_string(i.records) + " records name an image, " +
           std::to_string(i.distinct) + " distinct indexes, " +
           std::to_string(i.namedMoreThanOnce) + " named more than once, " +
           std::to_string(i.namedByNone) + " named by none, " + std::to_string(i.neverSeen) +
           " named only by records never shown, " + std::to_string(i.canBeSeen) + " can be seen\n";
    out += "hidden by line reduction:";
    for (const std::string& name : report.hiddenByLineReduction)
        out += " " + name;
    out += report.hiddenByLineReduction.empty() ? " none\n" : "\n";
    if (report.problems.empty())
        out += "problems: none\n";
    for (const std::string& problem : report.problems)
        out += "problem: " + problem + "\n";
    return out;
}

} // namespace menu
