#include "menu/shortcut_text.h"

#include "menu/virtual_keys.h"

namespace menu {

std::string KeyText(std::uint8_t virtualKey)
{
    const std::optional<VirtualKey> key = VirtualKeyOf(virtualKey);
    return key ? key->text : std::string();
}

std::string ShortCutToText(TShortCut shortCut)
{
    const std::string key = KeyText(static_cast<std::uint8_t>(shortCut & 0xFF));
    if (key.empty())
        return {};
    std::string text;
    if (shortCut & scShift)
        text += "Shift+";
    if (shortCut & scCtrl)
        text += "Ctrl+";
    if (shortCut & scAlt)
        text += "Alt+";
    return text + key;
}

} // namespace menu
