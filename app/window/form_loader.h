#pragma once

#include "menu/definition_reader.h"
#include "menu/main_menu.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace images {
class TImageList;
}

namespace app {

// The main window's own settings as its definition stores them (those with an effect at run time;
// the others are checked and left).
struct FormSettings {
    int left = 0;
    int top = 0;
    std::string caption;
    int clientWidth = 0;
    int clientHeight = 0;
    std::string color = "clBtnFace";
    std::string fontName = "Tahoma";
    int fontHeight = -11;
    bool fontBold = false;
    bool fontItalic = false;
    bool fontUnderline = false;
    bool fontStrikeOut = false;
    std::string menu; // name of the component that becomes the menu bar
    int pixelsPerInch = 96;
};

// What the window is built from: its settings and its components, loaded from the definition and
// checked against each other. Needs no application object.
struct FormContents {
    std::string name;
    FormSettings settings;
    std::unique_ptr<menu::TMainMenu> mainMenu;
    std::unique_ptr<images::TImageList> menuImages;

    FormContents();
    FormContents(FormContents&&) noexcept;
    FormContents& operator=(FormContents&&) noexcept;
    ~FormContents();
};

// A definition text that a program carries, and the file it was read from if it was not compiled
// in (errors name the file then, and the resource's name otherwise).
struct CarriedText {
    menu::DefinitionBytes bytes; // UTF-8
    std::string file;
};
// The definition texts a program carries, by resource name; nullopt for one it does not carry.
using CarriedTexts = std::function<std::optional<CarriedText>(const std::string& name)>;

// The resource that holds the window's definition; a program's own addition to it (iconbench:
// the image list) is carried as the same name plus ".inherited".
// The build names it (BENCH_DEFINITION_RESOURCE, cmake/BenchPrograms.cmake).
inline constexpr const char* kDefinitionResource = BENCH_DEFINITION_RESOURCE;

// Loads the window as a program does at start-up: reads the definition, amends it with the
// addition if one is carried, and loads the window's settings and components, with the files
// they name from `files`. The definition's tree goes before this returns. Throws EResNotFound when
// no definition is carried, and EReadError naming the source, the line and the component path on
// any error in the texts.
FormContents loadForm(const CarriedTexts& texts, const menu::DefinitionFiles& files);

// What the program carries in its resources (compiled in): the texts, and the files they name,
// lent, not copied, when the resource is stored uncompressed.
CarriedTexts resourceTexts();
menu::DefinitionFiles resourceFiles();

} // namespace app
