#pragma once

// The programs' window definition, read from the source tree, with the files it names from the
// build tree, and its main menu built as the window builds it.
#include "menu/definition_reader.h"
#include "menu/errors.h"
#include "menu/main_menu.h"
#include "menu/menu_loader.h"

#include <QtGlobal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

inline std::string RealDefinitionText()
{
    std::ifstream file(BENCH_DEFINITION_FILE, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline menu::DefinitionFiles RealDefinitionFiles()
{
    return menu::FilesInFolders({BENCH_GENERATED_DIR});
}

// The main menu with its bar built; throws if the definition cannot be read.
inline std::unique_ptr<menu::TMainMenu> LoadRealMainMenu()
{
    const menu::Definition definition =
        menu::ReadDefinition(RealDefinitionText(), "form32.dfm", RealDefinitionFiles());
    for (const auto& child : definition.root->children)
        if (child->name == "MainMenu1") {
            auto menu = std::make_unique<menu::TMainMenu>();
            menu::LoadMainMenu(definition, *child, *menu);
            menu->BuildMenuBar();
            return menu;
        }
    throw menu::EReadError("form32.dfm has no MainMenu1");
}

// The record of that name (letter case ignored); a test that names a record the definition lacks
// is wrong, so it stops there.
inline menu::TMenuItem& RecordNamed(const menu::TMainMenu& menu, const std::string& name)
{
    menu::TMenuItem* found = menu.FindItemByName(name);
    if (!found)
        qFatal("no record %s", name.c_str());
    return *found;
}
