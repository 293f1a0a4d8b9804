#pragma once

#include "menu/main_menu.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace menu {

// One row of an open menu as a person or a tool reads it.
struct RowReading {
    TMenuItem* item = nullptr;
    RowKind kind = RowKind::Plain;
    std::string caption;   // as shown: "&&" as "&", the access key's marker dropped
    std::string accessKey; // the marked character, as it stands in the caption; empty: none
    std::string shortCut;  // the shortcut text beside the caption; empty: none
    bool enabled = true;
    bool checked = false;
    bool radio = false;
    // What the hint rule publishes while the row is highlighted, and the context the help rule
    // asks for on it; empty and 0 on a separator, which is never highlighted.
    std::string hint;
    std::int32_t helpContext = 0;
};

struct MenuReading {
    std::vector<std::string> path;    // shown captions from the bar down; empty for the bar
    const TMenuItem* owner = nullptr; // the root for the bar
    std::vector<RowReading> rows;
};

// The rows of `owner`'s menu as they stand: no rule runs.
std::vector<RowReading> ReadRows(const TMainMenu& menu, const TMenuItem& owner);

// Whether `item`'s submenu opens when asked: a shown, enabled entry with children.
bool OpensMenu(const TMenuItem& item);

// Every menu the window shows, each read as it opens: the bar as it stands, then each menu that
// can be opened, depth first in menu order, opened once with the menus above it open, as a tool
// walks the menu. Each opening runs the before-opening rule (its entry is chosen, line
// reduction runs), so the records change as the program's do on that walk.
std::vector<MenuReading> ReadEveryMenu(TMainMenu& menu);

// A record chosen by its shown captions from the bar down, as the mouse chooses it: each menu on
// the way opens (the before-opening rule), and the last record is chosen, or its menu opened if
// it has one. Captions are joined by "/"; a caption that holds "/" itself is taken whole, the
// longest caption that fits first. Where two rows of a menu show the same caption, the first.
struct ShownPathChoice {
    std::vector<std::string> captions; // those found, in order
    std::string missing;               // the first caption not found; empty when all were
    std::string reason;                // why, when it is a disabled entry's menu
};
ShownPathChoice ChooseByShownPath(TMainMenu& menu, std::string_view path);

} // namespace menu
