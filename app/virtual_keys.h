#pragma once

#include <Qt>
#include <cstdint>
#include <optional>

namespace app {

// One key as the menu's shortcut codes know it (a virtual-key code) and as Qt knows it.
struct VirtualKey {
    std::uint8_t code;
    Qt::Key qtKey;
    bool keypad; // the key of the numeric keypad, not the main block's key of the same name
};

std::optional<VirtualKey> virtualKeyFromCode(std::uint8_t code);
std::optional<VirtualKey> virtualKeyFromQt(Qt::Key key, bool keypad);

// Names keys outside the shortcut text table after Qt's names for them ("Pause", ";", "Num+*").
void installKeyNames();

} // namespace app
