// libFuzzer target: the definition reader and the main menu built from what it reads. Every input
// either builds a model that keeps the menu's rules or throws one of our exceptions; anything else
// (another exception, a crash, a broken model) escapes so that libFuzzer reports it.
//
// An input that starts with 'inherited' is also applied as an overlay to the real definition,
// as iconbench applies its image list.
#include "menu/definition_check.h"
#include "menu/definition_reader.h"
#include "menu/errors.h"
#include "menu/main_menu.h"
#include "menu/menu_item.h"
#include "menu/menu_loader.h"
#include "menu/menu_reading.h"
#include "menu/shown_caption.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

using namespace menu;

namespace {

// A 1x1, 24-bit BMP: the smallest file the loader takes as a picture.
constexpr std::uint8_t kTinyBmp[] = {
    'B', 'M', 58,  0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                    // file header
    40,  0,   0,   0, 1, 0, 0, 0, 1, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0, // info header
    4,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, //
    0,   0,   255, 0};                                                  // one pixel and padding

// The names the real definition uses, plus an empty file.
std::optional<DefinitionBytes> files(const std::string& name)
{
    if (name == "key.bmp" || name == "expandall.bmp" || name == "collapseall.bmp")
        return DefinitionBytes::Lent(kTinyBmp, sizeof kTinyBmp);
    if (name == "empty.bmp")
        return DefinitionBytes();
    return std::nullopt;
}

[[noreturn]] void broken(const char* rule)
{
    std::fprintf(stderr, "broken model: %s\n", rule);
    std::abort();
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The rules a loaded menu keeps whatever the definition said.
void checkRules(const TMainMenu& menu)
{
    std::set<std::string> names;
    ForEachItem(menu.Items(), [&](const TMenuItem& item) {
        if (!names.insert(lower(item.Name())).second)
            broken("a component name used twice");
        if (item.Menu() != &menu || item.Level() < 1 || item.Level() > kMaxDefinitionDepth)
            broken("a record outside its menu or too deep");
        const TMenuItem& parent = *item.Parent();
        int index = -1;
        for (int i = 0; i < parent.Count(); ++i)
            if (&parent.Items(i) == &item)
                index = i;
        if (index < 0)
            broken("a record its parent does not hold");
        if (index > 0 && parent.Items(index - 1).GroupIndex() > item.GroupIndex())
            broken("a group index that falls within a menu");
        if (item.Checked() && item.RadioItem())
            for (int i = 0; i < parent.Count(); ++i) {
                const TMenuItem& other = parent.Items(i);
                if (&other != &item && other.Checked() && other.RadioItem() &&
                    other.GroupIndex() == item.GroupIndex())
                    broken("two checked entries in one radio group");
            }
    });
}

void exercise(TMainMenu& menu)
{
    checkRules(menu);
    menu.BuildMenuBar();
    std::size_t shown = menu.ShownRows(menu.Items()).size();
    ForEachItem(menu.Items(), [&](TMenuItem& item) {
        if (item.Count() == 0)
            return;
        menu.BeforeOpen(item);
        for (const ShownRow& row : menu.ShownRows(item)) {
            if (!row.item || !row.item->Visible() || row.item->Parent() != &item)
                broken("a shown row that its menu does not show");
            shown += row.caption.size() + row.shortCut.value_or("").size();
        }
    });
    // The answer key's walk, and a choice along each path it read: a path whose captions are
    // unique in their menus, not empty and free of "/" leads back to its menu.
    const std::vector<MenuReading> readings = ReadEveryMenu(menu);
    if (readings.empty() || !readings[0].path.empty() ||
        readings[0].rows.size() != menu.ShownRows(menu.Items()).size())
        broken("the walk did not read the bar first");
    const auto plainPath = [&menu](const TMenuItem* owner) {
        for (; owner != &menu.Items(); owner = owner->Parent()) {
            const std::string caption = ShownCaption(owner->Caption());
            int same = 0;
            for (const ShownRow& row : menu.ShownRows(*owner->Parent()))
                same += row.kind != RowKind::Separator && ShownCaption(row.caption) == caption;
            if (same != 1 || caption.empty() || caption.find('/') != std::string::npos)
                return false;
        }
        return true;
    };
    for (const MenuReading& reading : readings) {
        std::string path;
        for (const std::string& caption : reading.path)
            path += (path.empty() ? "" : "/") + caption;
        const bool plain = plainPath(reading.owner);
        const ShownPathChoice choice = ChooseByShownPath(menu, path);
        if (!reading.path.empty() && plain && !choice.missing.empty())
            broken("a path the walk read that a choice does not find");
        shown += choice.captions.size();
    }
    for (const TShortCut code : {TShortCut(16467), TShortCut(scCtrl | 'O'), TShortCut(114),
                                 TShortCut(scShift | scCtrl | 'Z'), TShortCut(0xFFFF)}) {
        if (menu.HandleShortCut(code) != (menu.FindItemByShortCut(code) != nullptr))
            broken("a shortcut consumed without a record carrying it");
    }
    if (menu.Items().Count() > 0) {
        TMenuItem& first = menu.Items().Items(0);
        if (menu.FindItemByName(first.Name()) != &first)
            broken("the first title not found by its name");
        first.Click();
    }
    checkRules(menu);
    if (shown == std::size_t(-1))
        std::abort(); // keeps the rows from being optimised away
}

// The window's main menu, as the window loads it.
void loadWindow(const Definition& definition)
{
    if (definition.root->className != "TForm32")
        return;
    for (const auto& child : definition.root->children) {
        if (child->className != "TMainMenu")
            continue;
        TMainMenu menu;
        LoadMainMenu(definition, *child, menu);
        exercise(menu);
    }
}

std::string realDefinition;
Definition realBase; // read once: an overlay amends a copy of it

std::unique_ptr<DefinitionNode> copyNode(const DefinitionNode& node, const DefinitionNode* parent)
{
    auto copy = std::make_unique<DefinitionNode>();
    copy->name = node.name;
    copy->className = node.className;
    copy->line = node.line;
    copy->inherited = node.inherited;
    copy->parent = parent;
    copy->properties = node.properties;
    for (const auto& child : node.children)
        copy->children.push_back(copyNode(*child, copy.get()));
    return copy;
}

bool startsWithInherited(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && text.substr(start, 9) == "inherited";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::ifstream file(BENCH_DEFINITION_FILE, std::ios::binary);
    realDefinition.assign(std::istreambuf_iterator<char>(file), {});
    if (realDefinition.empty()) {
        std::fprintf(stderr, "cannot read %s\n", BENCH_DEFINITION_FILE);
        std::abort();
    }
    // The base of every overlay must itself be sound.
    realBase = ReadDefinition(realDefinition, "form32.dfm", files);
    loadWindow(realBase);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<Definition> read;
    try {
        read = ReadDefinition(text, "fuzz.dfm", files);
    } catch (const Exception&) {
    }
    if (read) {
        try {
            loadWindow(*read);
        } catch (const Exception&) {
        }
    }
    if (startsWithInherited(text)) {
        try {
            Definition base;
            base.source = realBase.source;
            base.root = copyNode(*realBase.root, nullptr);
            ApplyOverlay(base, text, "fuzz.dfm.inherited", files);
            loadWindow(base);
        } catch (const Exception&) {
        }
    }
    const DefinitionReport report = CheckDefinition(text, "fuzz.dfm", BENCH_IMAGE_COUNT, files);
    if (FormatReport(report).empty())
        broken("an empty report");
    return 0;
}
