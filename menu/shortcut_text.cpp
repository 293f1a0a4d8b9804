/*
 * Converts shortcut codes to text and back, with the key names taken from VirtualKeyOf. Parsing
 * strips the modifiers from the front and looks up what remains among the key names.
 */
#include "menu/shortcut_text.h"

#include "menu/virtual_keys.h"

#include <array>
#include <utility>

namespace menu {

std::string KeyText(std::uint8_t virtualKey)
{
    const std::optional<VirtualKey> key = VirtualKeyOf(virtualKey);
    return key ? key->text : std::string();
}

std::string ShortCutToText(TShortCut shortCut)
{
    const std::string key = KeyText(static_cast<std::uint8_t>(shortCut & 0xFF));
    // Modifiers without a named key give no text at all, so 0x4000 alone is empty.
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

static bool SameText(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::optional<TShortCut> ShortCutFromText(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, TShortCut>, 3> kModifiers{
        {{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}}};
    TShortCut modifiers = 0;
    for (bool more = true; more;) {
        more = false;
        // The text must be longer than the prefix, so that something is left to name the key.
        // "Alt+Shift+S" loses "Alt+" in the first pass and "Shift+" in the second.
        for (const auto& [prefix, bit] : kModifiers)
            if (text.size() > prefix.size() && SameText(text.substr(0, prefix.size()), prefix)) {
                // A modifier given twice makes the text invalid.
                if (modifiers & bit)
                    return std::nullopt;
                modifiers |= bit;
                text.remove_prefix(prefix.size());
                more = true;
            }
    }
    // Ascending codes make "5" the main key 53, not the keypad's 101. The counter is an int
    // because a byte could never pass 0xFF to end the loop.
    for (int code = 1; code <= 0xFF; ++code)
        if (const auto key = VirtualKeyOf(static_cast<std::uint8_t>(code));
            key && SameText(key->text, text))
            return static_cast<TShortCut>(modifiers | code);
    // Runs only after every shown text has failed: "Num+5" gives 101 here, and "PgDown" gives 34.
    for (int code = 1; code <= 0xFF; ++code)
        if (const auto key = VirtualKeyOf(static_cast<std::uint8_t>(code));
            key && SameText(key->toolkitName, text))
            return static_cast<TShortCut>(modifiers | code);
    return std::nullopt;
}

} // namespace menu
