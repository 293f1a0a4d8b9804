#pragma once

#include "menu/menu_item.h"

#include <string>

namespace menu {

// The key text of a virtual-key code (see VirtualKey); empty when no key has that code.
std::string KeyText(std::uint8_t virtualKey);
// "Shift+", "Ctrl+", "Alt+" in that order, then the key's text; empty when the key has no name.
std::string ShortCutToText(TShortCut shortCut);

} // namespace menu
