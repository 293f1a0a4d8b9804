/*
 * Reads a menu as rows of plain text and state, and opens or chooses entries by the captions
 * shown. ReadRows is the common reader for one menu. ReadEveryMenu repeats it over the whole tree,
 * and ChooseByShownPath walks down a single path. Both call BeforeOpen on an entry before looking
 * at its rows, because that step may change them.
 */
#include "menu/menu_reading.h"

#include "menu/help_and_hints.h"
#include "menu/shown_caption.h"

namespace menu {

std::vector<RowReading> ReadRows(const TMainMenu& menu, const TMenuItem& owner)
{
    // The bar is no menu of a record: help asked there searches from the row alone.
    const TMenuItem* menuOwner = &owner == &menu.Items() ? nullptr : &owner;
    std::vector<RowReading> rows;
    for (const ShownRow& shown : menu.ShownRows(owner)) {
        RowReading& row = rows.emplace_back();
        row.item = shown.item;
        row.kind = shown.kind;
        // A separator keeps the defaults for everything but item and kind.
        if (shown.kind == RowKind::Separator)
            continue;
        row.caption = ShownCaption(shown.caption);
        // Taken from the caption with its marker still in it: "&Open" gives the caption "Open" and
        // the access key "O".
        row.accessKey = AccessKeyOf(shown.caption);
        row.shortCut = shown.shortCut.value_or(std::string());
        row.enabled = shown.enabled;
        row.checked = shown.checked;
        row.radio = shown.radio;
        row.hint = GetLongHint(shown.item->Hint());
        row.helpContext = EffectiveHelpContext(shown.item, menuOwner);
    }
    return rows;
}

bool OpensMenu(const TMenuItem& item)
{
    return !item.IsLine() && item.Count() > 0 && item.Visible() && item.Enabled();
}

// Takes an index, not a reference, because push_back below can move the readings. For the same
// reason the entries are copied out before the first one is opened.
static void ReadMenusBelow(TMainMenu& menu, std::size_t opened, std::vector<MenuReading>& readings)
{
    // The rows as the menu showed them when it opened; opening one of its submenus changes
    // nothing of which rows it has.
    std::vector<std::pair<TMenuItem*, std::string>> entries;
    for (const RowReading& row : readings[opened].rows)
        if (row.kind == RowKind::Submenu && OpensMenu(*row.item))
            entries.emplace_back(row.item, row.caption);
    for (auto& [item, caption] : entries) {
        menu.BeforeOpen(*item);
        MenuReading reading;
        reading.path = readings[opened].path;
        reading.path.push_back(caption);
        reading.owner = item;
        reading.rows = ReadRows(menu, *item);
        readings.push_back(std::move(reading));
        // The reading just added is the last one, so its submenus are read before the next entry
        // of this menu.
        ReadMenusBelow(menu, readings.size() - 1, readings);
    }
}

std::vector<MenuReading> ReadEveryMenu(TMainMenu& menu)
{
    std::vector<MenuReading> readings;
    readings.push_back({{}, &menu.Items(), ReadRows(menu, menu.Items())});
    ReadMenusBelow(menu, 0, readings);
    return readings;
}

// With "File/Open", "File" fits at the bar and is opened, the rest becomes "Open", and that row is
// clicked if it has no children.
ShownPathChoice ChooseByShownPath(TMainMenu& menu, std::string_view path)
{
    ShownPathChoice choice;
    TMenuItem* owner = &menu.Items(); // the bar is always open
    std::string_view rest = path;
    for (;;) {
        TMenuItem* found = nullptr;
        std::size_t length = 0;
        for (const ShownRow& row : menu.ShownRows(*owner)) {
            if (row.kind == RowKind::Separator)
                continue;
            const std::string caption = ShownCaption(row.caption);
            // A caption must end where the path ends or at a "/", so "File" does not fit
            // "Files/Open". The size test comes first and keeps the index in range.
            const bool fits = rest.starts_with(caption) &&
                              (rest.size() == caption.size() || rest[caption.size()] == '/');
            // Strictly longer, so the first of two equal captions stays chosen.
            if (fits && (!found || caption.size() > length)) {
                found = row.item;
                length = caption.size();
            }
        }
        if (!found) {
            choice.missing = std::string(rest.substr(0, rest.find('/')));
            return choice;
        }
        choice.captions.emplace_back(rest.substr(0, length));
        if (length == rest.size()) {
            if (found->Count() == 0)
                found->Click();
            else if (OpensMenu(*found))
                menu.BeforeOpen(*found);
            return choice;
        }
        // Drops the caption and the "/" after it, which is there because the path did not end with
        // the caption.
        rest.remove_prefix(length + 1);
        if (!OpensMenu(*found)) {
            choice.missing = std::string(rest.substr(0, rest.find('/')));
            choice.reason = "\"" + choice.captions.back() + "\"" +
                            (found->Count() == 0 ? " opens no menu" : " is disabled");
            return choice;
        }
        menu.BeforeOpen(*found);
        owner = found;
    }
}

} // namespace menu
