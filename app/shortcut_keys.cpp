/*
 * Turns a key press into the code the menu stores for a shortcut: one virtual-key byte with flags
 * for Shift, Ctrl and Alt added. The key is looked for as a keypad digit, then a letter, then by
 * its place on the keyboard, then by its Qt name, and the first match wins. AltGr has no flag in
 * the code, so it is asked about separately.
 */
#include "shortcut_keys.h"

#include "virtual_keys.h"

#include <QKeyEvent>
#include <optional>

namespace app {

namespace {

// X keycodes (evdev + 8) of the keys that are known by their place, and their virtual keys.
std::optional<std::uint8_t> virtualKeyAtKeycode(quint32 keycode)
{
    // By place, not by what is printed: keycode 12 gives '1' + 2 = '3' even on a layout where that
    // key types something else unshifted.
    if (keycode >= 10 && keycode <= 18) // the digit row: 1 to 9
        return static_cast<std::uint8_t>('1' + (keycode - 10));
    switch (keycode) {
    case 19: return '0';
    case 20: return 189; // minus
    case 21: return 187; // equal
    case 34: return 219; // left bracket
    case 35: return 221; // right bracket
    case 47: return 186; // semicolon
    case 48: return 222; // apostrophe
    case 49: return 192; // grave
    case 51: return 220; // backslash
    case 59: return 188; // comma
    case 60: return 190; // period
    case 61: return 191; // slash
    case 94: return 226; // the extra key beside left Shift
    default: return std::nullopt;
    }
}

constexpr quint32 kKeysymKeypad0 = 0xffb0;
constexpr quint32 kKeysymKeypad9 = 0xffb9;
constexpr quint32 kXLevel3Bit = 0x80;

} // namespace

menu::TShortCut ShortCutFromKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 scanCode,
                                quint32 keysym)
{
    // The Shift modifier is still set, so the result is Tab with scShift.
    if (qtKey == Qt::Key_Backtab) // Shift+Tab: the Tab key
        qtKey = Qt::Key_Tab;
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    std::optional<std::uint8_t> code;
    // Keysym 0xffb5 gives 96 + 5 = 101. Letters go before places, so a layout with M at the
    // semicolon's place gives 'M', not 186.
    if (keysym >= kKeysymKeypad0 && keysym <= kKeysymKeypad9)
        code = static_cast<std::uint8_t>(96 + (keysym - kKeysymKeypad0));
    else if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        code = static_cast<std::uint8_t>('A' + (qtKey - Qt::Key_A));
    else if (const auto placed = keypad ? std::nullopt : virtualKeyAtKeycode(scanCode))
        code = placed;
    else if (const auto key = VirtualKeyFromQt(static_cast<Qt::Key>(qtKey), keypad))
        code = key->code;
    // Held modifiers are dropped here too: flags without a key never make a shortcut.
    if (!code)
        return 0;
    menu::TShortCut shortCut = *code;
    if (modifiers.testFlag(Qt::ShiftModifier))
        shortCut |= menu::scShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        shortCut |= menu::scCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        shortCut |= menu::scAlt;
    return shortCut;
}

menu::TShortCut ShortCutFromKeyEvent(const QKeyEvent& event)
{
    return ShortCutFromKey(event.key(), event.modifiers(), event.nativeScanCode(),
                           event.nativeVirtualKey());
}

bool AltGrInKeyEvent(const QKeyEvent& event)
{
    return event.modifiers().testFlag(Qt::GroupSwitchModifier) ||
           (event.nativeModifiers() & kXLevel3Bit) != 0;
}

} // namespace app
