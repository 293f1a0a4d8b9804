#pragma once

#include "menu/menu_item.h"

#include <optional>
#include <string>
#include <string_view>

namespace menu {

// The key text of a virtual-key code (see VirtualKey); empty when no key has that code.
std::string KeyText(std::uint8_t virtualKey);
// "Shift+", "Ctrl+", "Alt+" in that order, then the key's text; empty when the key has no name.
std::string ShortCutToText(TShortCut shortCut);
// The code a shortcut text stands for, as a key press forms it: "Ctrl+S" is 16467. The modifiers
// may come in any order and letter case is ignored. Where two keys have one text (a digit and the
// keypad's), the main key; a key may also be named as in Qt's key syntax ("Num+5"). None when no
// key has that text.
std::optional<TShortCut> ShortCutFromText(std::string_view text);

} // namespace menu
