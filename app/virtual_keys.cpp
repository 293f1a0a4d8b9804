/*
 * Translates between one-byte virtual-key codes and Qt keys in both directions, and derives key
 * names from the result. Digits, letters and function keys are computed by offset from the start
 * of their range; other keys come from a constant table whose codes lie outside those ranges. The
 * keypad flag travels with the key, because one Qt key can stand for two codes: Key_Period is 190
 * on the main block and 110 on the keypad. The name hook builds on the code lookup, so a table
 * entry also decides how its key is named.
 */
#include "virtual_keys.h"

#include "shortcut_text.h"

#include <QKeySequence>
#include <array>

namespace app {

namespace {

// Keys other than letters, digits and F1 to F24, which follow from their codes. The punctuation
// keys are named after their place on a US keyboard.
constexpr std::array kKeys = {
    VirtualKey{3, Qt::Key_Cancel, false},
    VirtualKey{8, Qt::Key_Backspace, false},
    VirtualKey{9, Qt::Key_Tab, false},
    VirtualKey{12, Qt::Key_Clear, false},
    VirtualKey{13, Qt::Key_Return, false},
    VirtualKey{13, Qt::Key_Enter, true},
    VirtualKey{16, Qt::Key_Shift, false},
    VirtualKey{17, Qt::Key_Control, false},
    VirtualKey{18, Qt::Key_Alt, false},
    VirtualKey{19, Qt::Key_Pause, false},
    VirtualKey{20, Qt::Key_CapsLock, false},
    VirtualKey{27, Qt::Key_Escape, false},
    VirtualKey{32, Qt::Key_Space, false},
    VirtualKey{33, Qt::Key_PageUp, false},
    VirtualKey{34, Qt::Key_PageDown, false},
    VirtualKey{35, Qt::Key_End, false},
    VirtualKey{36, Qt::Key_Home, false},
    VirtualKey{37, Qt::Key_Left, false},
    VirtualKey{38, Qt::Key_Up, false},
    VirtualKey{39, Qt::Key_Right, false},
    VirtualKey{40, Qt::Key_Down, false},
    VirtualKey{41, Qt::Key_Select, false},
    VirtualKey{42, Qt::Key_Printer, false},
    VirtualKey{43, Qt::Key_Execute, false},
    VirtualKey{44, Qt::Key_Print, false},
    VirtualKey{45, Qt::Key_Insert, false},
    VirtualKey{46, Qt::Key_Delete, false},
    VirtualKey{47, Qt::Key_Help, false},
    VirtualKey{91, Qt::Key_Meta, false},
    VirtualKey{93, Qt::Key_Menu, false},
    VirtualKey{95, Qt::Key_Sleep, false},
    VirtualKey{106, Qt::Key_Asterisk, true},
    VirtualKey{107, Qt::Key_Plus, true},
    VirtualKey{108, Qt::Key_Comma, true},
    VirtualKey{109, Qt::Key_Minus, true},
    VirtualKey{110, Qt::Key_Period, true},
    VirtualKey{111, Qt::Key_Slash, true},
    VirtualKey{144, Qt::Key_NumLock, false},
    VirtualKey{145, Qt::Key_ScrollLock, false},
    VirtualKey{166, Qt::Key_Back, false},
    VirtualKey{167, Qt::Key_Forward, false},
    VirtualKey{168, Qt::Key_Refresh, false},
    VirtualKey{169, Qt::Key_Stop, false},
    VirtualKey{170, Qt::Key_Search, false},
    VirtualKey{171, Qt::Key_Favorites, false},
    VirtualKey{172, Qt::Key_HomePage, false},
    VirtualKey{173, Qt::Key_VolumeMute, false},
    VirtualKey{174, Qt::Key_VolumeDown, false},
    VirtualKey{175, Qt::Key_VolumeUp, false},
    VirtualKey{176, Qt::Key_MediaNext, false},
    VirtualKey{177, Qt::Key_MediaPrevious, false},
    VirtualKey{178, Qt::Key_MediaStop, false},
    VirtualKey{179, Qt::Key_MediaPlay, false},
    VirtualKey{180, Qt::Key_LaunchMail, false},
    VirtualKey{186, Qt::Key_Semicolon, false},
    VirtualKey{187, Qt::Key_Equal, false},
    VirtualKey{188, Qt::Key_Comma, false},
    VirtualKey{189, Qt::Key_Minus, false},
    VirtualKey{190, Qt::Key_Period, false},
    VirtualKey{191, Qt::Key_Slash, false},
    VirtualKey{192, Qt::Key_QuoteLeft, false},
    VirtualKey{219, Qt::Key_BracketLeft, false},
    VirtualKey{220, Qt::Key_Backslash, false},
    VirtualKey{221, Qt::Key_BracketRight, false},
    VirtualKey{222, Qt::Key_Apostrophe, false},
    VirtualKey{226, Qt::Key_Less, false},
};

} // namespace

std::optional<VirtualKey> virtualKeyFromCode(std::uint8_t code)
{
    if (code >= '0' && code <= '9')
        return VirtualKey{code, static_cast<Qt::Key>(Qt::Key_0 + (code - '0')), false};
    if (code >= 'A' && code <= 'Z')
        return VirtualKey{code, static_cast<Qt::Key>(Qt::Key_A + (code - 'A')), false};
    // Keypad digits share Qt's digit keys with the main block, so only the flag separates them:
    // 101 gives Key_5 with keypad true, while 53 gives Key_5 with false.
    if (code >= 96 && code <= 105)
        return VirtualKey{code, static_cast<Qt::Key>(Qt::Key_0 + (code - 96)), true};
    // The range ends at 135 because F24 is 112 + 23.
    if (code >= 112 && code <= 135)
        return VirtualKey{code, static_cast<Qt::Key>(Qt::Key_F1 + (code - 112)), false};
    // The first entry with the code wins, so table order matters for 13, which is listed twice: it
    // yields Return, not the keypad's Enter. Enter therefore doesn't survive a round trip through
    // its code.
    for (const VirtualKey& key : kKeys)
        if (key.code == code)
            return key;
    return std::nullopt;
}

// Gives nullopt for a key outside the ranges and the table. The returned flag may differ from the
// argument: letters and function keys always report false.
std::optional<VirtualKey> virtualKeyFromQt(Qt::Key qtKey, bool keypad)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        const auto digit = static_cast<std::uint8_t>(qtKey - Qt::Key_0);
        return VirtualKey{static_cast<std::uint8_t>(keypad ? 96 + digit : '0' + digit), qtKey,
                          keypad};
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return VirtualKey{static_cast<std::uint8_t>('A' + (qtKey - Qt::Key_A)), qtKey, false};
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VirtualKey{static_cast<std::uint8_t>(112 + (qtKey - Qt::Key_F1)), qtKey, false};
    // A keypad key without a keypad entry of its own is the main block's key (arrows, Insert).
    for (const VirtualKey& key : kKeys)
        if (key.qtKey == qtKey && key.keypad == keypad)
            return key;
    // This pass ignores the flag, so it must follow the exact match; run first, it would turn the
    // keypad's comma into 188 instead of 108. It also works the other way: Key_Asterisk from the
    // main block finds only the keypad entry, 106.
    for (const VirtualKey& key : kKeys)
        if (key.qtKey == qtKey)
            return key;
    return std::nullopt;
}

void installKeyNames()
{
    // The lambda captures nothing, so the hook depends on no object's lifetime.
    menu::SetKeyNameHook([](std::uint8_t code) -> std::string {
        const std::optional<VirtualKey> key = virtualKeyFromCode(code);
        // An empty name reports a code that has no key.
        if (!key)
            return {};
        // The keypad modifier puts "Num+" before the name, so 110 and 190, both Key_Period, get
        // different texts.
        const QKeyCombination combination(key->keypad ? Qt::KeypadModifier : Qt::NoModifier,
                                          key->qtKey);
        // PortableText keeps the names the same in every locale, where NativeText could translate
        // them.
        return QKeySequence(combination).toString(QKeySequence::PortableText).toStdString();
    });
}

} // namespace app
