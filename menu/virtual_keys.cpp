/*
 * Maps virtual-key codes to their names and toolkit names back to keys. Digits, letters, keypad
 * digits and function keys are computed from their codes, and the rest come from a table searched
 * from the top. Both lookups try the computed ranges first and return nothing for a key they don't
 * know.
 */
#include "menu/virtual_keys.h"

#include <string>

namespace menu {

namespace {

// Keys other than digits, letters, keypad digits and F1 to F24, whose names follow from their
// codes. Where a key has no fixed key text, its name in Qt's syntax serves (the keyboard's name
// for it); where it has no accelerator name, its key text. The punctuation keys are named after
// their place on a US keyboard.
struct NamedKey {
    std::uint8_t code;
    const char* toolkitName;
    // Null here or in accelerator means a fallback, which Named resolves.
    const char* text = nullptr;
    const char* accelerator = nullptr;
};

// Order matters where a code appears twice. Code 13 resolves to the first entry, "Return", while
// the name "Num+Enter" still finds the second, which has the same code.
constexpr NamedKey kNamedKeys[] = {
    {3, "Cancel"},
    {8, "Backspace", "BkSp", "BackSpace"},
    {9, "Tab", "Tab", "Tab"},
    {12, "Clear"},
    {13, "Return", "Enter", "Return"},
    {13, "Num+Enter", "Enter", "Return"},
    {16, "Shift"},
    {17, "Control"},
    {18, "Alt"},
    {19, "Pause"},
    {20, "CapsLock"},
    {27, "Esc", "Esc", "Escape"},
    {32, "Space", "Space", "space"},
    {33, "PgUp", "PgUp", "Page_Up"},
    {34, "PgDown", "PgDn", "Page_Down"},
    {35, "End", "End", "End"},
    {36, "Home", "Home", "Home"},
    {37, "Left", "Left", "Left"},
    {38, "Up", "Up", "Up"},
    {39, "Right", "Right", "Right"},
    {40, "Down", "Down", "Down"},
    {41, "Select"},
    {42, "Printer"},
    {43, "Execute"},
    {44, "Print"},
    {45, "Ins", "Ins", "Insert"},
    {46, "Del", "Del", "Delete"},
    {47, "Help"},
    {91, "Meta"},
    {93, "Menu"},
    {95, "Sleep"},
    {106, "Num+*"},
    {107, "Num++"},
    {108, "Num+,"},
    {109, "Num+-"},
    {110, "Num+."},
    {111, "Num+/"},
    {144, "NumLock"},
    {145, "ScrollLock"},
    {166, "Back"},
    {167, "Forward"},
    {168, "Refresh"},
    {169, "Stop"},
    {170, "Search"},
    {171, "Favorites"},
    {172, "Home Page"},
    {173, "Volume Mute"},
    {174, "Volume Down"},
    {175, "Volume Up"},
    {176, "Media Next"},
    {177, "Media Previous"},
    {178, "Media Stop"},
    {179, "Media Play"},
    {180, "Launch Mail"},
    {186, ";"},
    {187, "="},
    {188, ","},
    {189, "-"},
    {190, "."},
    {191, "/"},
    {192, "`"},
    {219, "["},
    {220, "\\"},
    {221, "]"},
    {222, "'"},
    {226, "<"},
};

// Three strings stand in a row, so swapped arguments would still compile: shown text, accelerator
// name, toolkit name.
VirtualKey ByRule(std::uint8_t code, std::string text, std::string accelerator,
                  std::string toolkitName)
{
    return {code, std::move(text), std::move(accelerator), std::move(toolkitName)};
}

VirtualKey Named(const NamedKey& key)
{
    // The text is settled first because the accelerator falls back to it: code 3 has "Cancel" for
    // all three names.
    const std::string text = key.text ? key.text : key.toolkitName;
    return {key.code, text, key.accelerator ? key.accelerator : text, key.toolkitName};
}

} // namespace

std::optional<VirtualKey> VirtualKeyOf(std::uint8_t code)
{
    // These codes equal the ASCII characters, so 83 is "S" with the accelerator "s".
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) {
        const std::string text(1, static_cast<char>(code));
        const char lower = code >= 'A' ? static_cast<char>(code - 'A' + 'a') : static_cast<char>(code);
        return ByRule(code, text, std::string(1, lower), text);
    }
    // Code 101 gives the text "5", the same as the main key's; only the accelerator "KP_5" and the
    // toolkit name "Num+5" tell them apart.
    if (code >= 96 && code <= 105) {
        const std::string digit(1, static_cast<char>('0' + code - 96));
        return ByRule(code, digit, "KP_" + digit, "Num+" + digit);
    }
    // 112 is F1 and 135 is F24.
    if (code >= 112 && code <= 135) {
        const std::string name = "F" + std::to_string(code - 111);
        return ByRule(code, name, name, name);
    }
    for (const NamedKey& key : kNamedKeys)
        if (key.code == code)
            return Named(key);
    return std::nullopt;
}

// Names are compared exactly, letter case included, so "a" finds no key though "A" does.
std::optional<VirtualKey> VirtualKeyNamed(std::string_view toolkitName)
{
    // Gives -1 for an empty text or one with a character that is no digit, which the range test
    // for function keys then rejects.
    const auto number = [](std::string_view digits) {
        int value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return -1;
            value = value * 10 + (c - '0');
        }
        return digits.empty() ? -1 : value;
    };
    // A single punctuation mark such as ";" passes through to the table.
    if (toolkitName.size() == 1) {
        const char c = toolkitName[0];
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
            return VirtualKeyOf(static_cast<std::uint8_t>(c));
    }
    // "Num+*" has the same length but no digit at the end, so it too is left to the table.
    if (toolkitName.size() == 5 && toolkitName.substr(0, 4) == "Num+" && toolkitName[4] >= '0' &&
        toolkitName[4] <= '9')
        return VirtualKeyOf(static_cast<std::uint8_t>(96 + toolkitName[4] - '0'));
    // "Forward" and "Favorites" also start with F; their remainder is no number, so they go on to
    // the table.
    if (toolkitName.size() > 1 && toolkitName[0] == 'F') {
        const int function = number(toolkitName.substr(1));
        if (function >= 1 && function <= 24)
            return VirtualKeyOf(static_cast<std::uint8_t>(111 + function));
    }
    for (const NamedKey& key : kNamedKeys)
        if (toolkitName == key.toolkitName)
            return Named(key);
    return std::nullopt;
}

} // namespace menu
