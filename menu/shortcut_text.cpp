/*
 * Turns a shortcut code into the text shown beside a menu entry. ShortCutToText splits the code
 * into key and modifiers, and KeyText names the key from fixed ranges first, asking the installed
 * hook only for the rest.
 */
#include "shortcut_text.h"

#include <utility>

namespace menu {

// A local static is built on first use, so the hook can be set even during static initialisation.
static KeyNameHook& keyNameHook()
{
    static KeyNameHook hook;
    return hook;
}

void SetKeyNameHook(KeyNameHook hook)
{
    keyNameHook() = std::move(hook);
}

std::string KeyText(std::uint8_t key)
{
    switch (key) {
    case 8: return "BkSp";
    case 9: return "Tab";
    case 13: return "Enter";
    case 27: return "Esc";
    case 32: return "Space";
    case 33: return "PgUp";
    case 34: return "PgDn";
    case 35: return "End";
    case 36: return "Home";
    case 37: return "Left";
    case 38: return "Up";
    case 39: return "Right";
    case 40: return "Down";
    case 45: return "Ins";
    case 46: return "Del";
    default: break;
    }
    if (key >= '0' && key <= '9')
        return std::string(1, static_cast<char>(key));
    if (key >= 'A' && key <= 'Z')
        return std::string(1, static_cast<char>(key));
    // The numeric keypad's digits read like the main ones: 101 and 53 both give "5".
    if (key >= 96 && key <= 105)
        return std::string(1, static_cast<char>('0' + key - 96));
    // 112 gives F1 and 135 gives F24.
    if (key >= 112 && key <= 135)
        return "F" + std::to_string(key - 111);
    if (const KeyNameHook& hook = keyNameHook()) {
        std::string name = hook(key);
        // At most 255 characters, cut between characters, not inside one.
        std::size_t characters = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The cut falls
        // at the first byte of character 256.
        for (std::size_t i = 0; i < name.size(); ++i)
            if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80 && ++characters > 255) {
                name.resize(i);
                break;
            }
        return name;
    }
    return {};
}

std::string ShortCutToText(TShortCut shortCut)
{
    // For 0x6053 the low byte 0x53 is "S" and both scShift and scCtrl are set, giving
    // "Shift+Ctrl+S".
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
