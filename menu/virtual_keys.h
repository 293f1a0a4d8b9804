#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace menu {

// One key by its virtual-key code (the low byte of a shortcut code), with every name it goes
// by: the key text of shortcut texts ("BkSp", "F3", ";"), the name assistive technology parses
// in an accelerator ("BackSpace", "a", "KP_5"; the key text where it has none of its own), and
// the name in Qt's portable key syntax ("Backspace", "Num+*"), by which the binding knows the
// key in Qt's events.
struct VirtualKey {
    std::uint8_t code = 0;
    std::string text;
    std::string accelerator;
    std::string toolkitName;
};

// The key of a code; none for a code that is no key.
std::optional<VirtualKey> VirtualKeyOf(std::uint8_t code);
// The key with that name in Qt's portable syntax ("PgUp", "Num+5", "F3"); none if no key has it.
std::optional<VirtualKey> VirtualKeyNamed(std::string_view toolkitName);

} // namespace menu
