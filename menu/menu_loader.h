#pragma once

#include "menu/definition_reader.h"
#include "menu/main_menu.h"

#include <string>

namespace menu {

// Fills `menu` from a TMainMenu component: its settings, then every TMenuItem in stored order,
// each set up and then added as the last child of its parent. Returns the name given in its
// Images setting (empty if none), for the window to resolve among its components.
std::string LoadMainMenu(const Definition& definition, const DefinitionNode& node, TMainMenu& menu);

} // namespace menu
