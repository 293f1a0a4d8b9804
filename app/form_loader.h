#pragma once

#include "app/form_settings.h"
#include "menu/definition_reader.h"
#include "menu/main_menu.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace images {
class TImageList;
}

namespace app {

// The files a definition names, from the program's resources: lent, not copied, when the
// resource is stored uncompressed.
menu::DefinitionFiles resourceFiles();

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

// Loads the window's settings and components from a definition read. Throws on any error in it.
FormContents loadFormContents(const menu::Definition& definition);

// An addition to the window's definition that a program carries apart from it (iconbench: the
// image list), with the name its errors give.
struct FormOverlay {
    std::string_view text;
    std::string source;
};

// What a program does at start-up: reads the definition text, amends it with the overlay if there
// is one and loads the window's contents. The definition's tree goes before this returns. Throws
// EReadError naming the source, the line and the component path on any error.
FormContents readFormContents(std::string_view text, std::string source,
                              const menu::DefinitionFiles& files,
                              const std::optional<FormOverlay>& overlay = std::nullopt);

} // namespace app
