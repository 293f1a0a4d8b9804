#pragma once

#include "menu/definition_reader.h"

#include <string>
#include <vector>

namespace menu {

// Figures of one menu: its own row and every row below it, at any depth.
struct MenuFigures {
    std::string name;    // the record's name; "(all)" for the whole definition
    std::string caption; // as stored
    int level = 0;       // 1 for a menu of the bar, 2 and more for submenus
    int rows = 0;        // the menu's own row and all below it
    int entries = 0;     // below its own row, separators not counted
    int separators = 0;
    int submenus = 0; // entries below its own row that open a submenu
    int hidden = 0;   // rows (its own included) whose Visible is false
    int disabled = 0;
    int images = 0; // rows naming an image
    int shortcuts = 0;
    int bitmaps = 0;
    int shown = 0;           // rows its menu shows when opened, after line reduction
    int shownSeparators = 0; // of those, separators
};

struct ImageFigures {
    int records = 0;  // records naming an image
    int distinct = 0; // distinct indexes named
    int namedMoreThanOnce = 0;
    int namedByNone = 0; // indexes of the list that no record names
    int neverSeen = 0;   // indexes named only by records that are never shown
    int canBeSeen = 0;
};

struct DefinitionReport {
    std::vector<MenuFigures> menus; // every menu and submenu, in menu order
    MenuFigures total;
    ImageFigures images;
    std::vector<std::string> hiddenByLineReduction; // separators, after every menu opened once
    std::vector<std::string> problems;
};

// Reads a window definition and reports the figures of its main menu and every broken rule:
// a definition that cannot be read, a group index that falls within a menu, two checked entries
// in one radio group, one shortcut code on two records, an image index outside the list.
DefinitionReport CheckDefinition(std::string_view text, const std::string& source,
                                 int imageCount, const DefinitionFiles& files = {});

std::string FormatReport(const DefinitionReport& report);

} // namespace menu
