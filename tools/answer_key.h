#pragma once

#include "menu/main_menu.h"
#include "menu/menu_reading.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The answer key that `menucheck --expect` prints: what every menu of a program reads, as one
// JSON document (docs/testing-a-tool.md describes it field by field).

inline constexpr int kAnswerKeyVersion = 1;

// What the key was built after, in order: a choice by shown captions or a key press.
struct AnswerKeyStep {
    std::vector<std::string> choose; // the captions chosen, when a choice
    std::string press;               // the key as given, when a press
    menu::TShortCut code = 0;
    bool consumed = false;
};

// The picture a row shows in its image column, by the picture rule of the program's rows.
struct RowPicture {
    std::optional<int> image; // the index of the list image shown
    bool ownBitmap = false;
};

// `images` is the image list bound to the menu, none in a program without one.
RowPicture PictureOf(const menu::RowReading& row, const menu::ImageListInfo* images);

void WriteAnswerKey(std::ostream& stream, const std::string& program,
                    const std::vector<AnswerKeyStep>& steps,
                    const std::vector<menu::MenuReading>& menus, const menu::ImageListInfo* images);
