#pragma once

#include "menu_item.h"

#include <functional>
#include <string>

namespace menu {

// Names a key that the fixed table does not (from the keyboard layout); empty if it has none.
using KeyNameHook = std::function<std::string(std::uint8_t virtualKey)>;
void SetKeyNameHook(KeyNameHook hook);

std::string KeyText(std::uint8_t virtualKey);
// "Shift+", "Ctrl+", "Alt+" in that order, then the key's text; empty when the key has no name.
std::string ShortCutToText(TShortCut shortCut);

} // namespace menu
