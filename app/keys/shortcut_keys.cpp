#include "app/keys/shortcut_keys.h"

#include "menu/virtual_keys.h"

#include <QChar>
#include <QKeyEvent>
#include <QKeySequence>
#include <optional>
#include <string_view>
#include <utility>

namespace app {

namespace {

// X keycodes (evdev + 8) of the keys that are known by their place, by what a US keyboard has
// there; their virtual keys are those the menu's table of keys gives that name.
std::optional<std::uint8_t> virtualKeyAtKeycode(quint32 keycode)
{
    if (keycode >= 10 && keycode <= 18) // the digit row: 1 to 9
        return static_cast<std::uint8_t>('1' + (keycode - 10));
    static constexpr std::pair<quint32, std::string_view> kPlaces[] = {
        {19, "0"}, {20, "-"},  {21, "="}, {34, "["}, {35, "]"}, {47, ";"}, {48, "'"},
        {49, "`"}, {51, "\\"}, {59, ","}, {60, "."}, {61, "/"}, {94, "<"}, // the extra key beside
                                                                           // left Shift
    };
    for (const auto& [place, name] : kPlaces)
        if (place == keycode) {
            const std::optional<menu::VirtualKey> key = menu::VirtualKeyNamed(name);
            return key ? std::optional<std::uint8_t>(key->code) : std::nullopt;
        }
    return std::nullopt;
}

// The Latin letter at an X keycode of the letter block on a US keyboard.
std::optional<std::uint8_t> usLetterAtKeycode(quint32 keycode)
{
    static constexpr char kTop[] = "QWERTYUIOP";   // keycodes 24 to 33
    static constexpr char kMiddle[] = "ASDFGHJKL"; // 38 to 46
    static constexpr char kBottom[] = "ZXCVBNM";   // 52 to 58
    if (keycode >= 24 && keycode <= 33)
        return static_cast<std::uint8_t>(kTop[keycode - 24]);
    if (keycode >= 38 && keycode <= 46)
        return static_cast<std::uint8_t>(kMiddle[keycode - 38]);
    if (keycode >= 52 && keycode <= 58)
        return static_cast<std::uint8_t>(kBottom[keycode - 52]);
    return std::nullopt;
}

// A letter of a script other than Latin (Cyrillic, Greek, ...): Qt names such keys by the
// character itself.
bool letterOfAnotherScript(int qtKey)
{
    if (qtKey <= 0x7f || qtKey > 0x10ffff)
        return false;
    const auto c = static_cast<char32_t>(qtKey);
    return QChar::isLetter(c) && QChar::script(c) != QChar::Script_Latin &&
           QChar::script(c) != QChar::Script_Common;
}

// The virtual key that Qt's key is, by the name Qt gives it. A keypad key without a keypad entry
// of its own is the main block's key (arrows, Insert), and a main block key that only the keypad
// has is the keypad's (Enter).
std::optional<std::uint8_t> virtualKeyOfQtKey(int qtKey, bool keypad)
{
    const auto name = [qtKey](bool onKeypad) {
        const QKeyCombination key(onKeypad ? Qt::KeypadModifier : Qt::NoModifier,
                                  static_cast<Qt::Key>(qtKey));
        return QKeySequence(key).toString(QKeySequence::PortableText).toStdString();
    };
    std::optional<menu::VirtualKey> key = menu::VirtualKeyNamed(name(keypad));
    if (!key)
        key = menu::VirtualKeyNamed(name(!keypad));
    if (!key)
        return std::nullopt;
    return key->code;
}

constexpr quint32 kKeysymKeypad0 = 0xffb0;
constexpr quint32 kKeysymKeypad9 = 0xffb9;
constexpr quint32 kXLevel3Bit = 0x80;

} // namespace

menu::TShortCut shortCutFromKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 scanCode,
                                quint32 keysym)
{
    if (qtKey == Qt::Key_Backtab) // Shift+Tab: the Tab key
        qtKey = Qt::Key_Tab;
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    std::optional<std::uint8_t> code;
    if (keysym >= kKeysymKeypad0 && keysym <= kKeysymKeypad9)
        code = static_cast<std::uint8_t>(96 + (keysym - kKeysymKeypad0));
    else if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        code = static_cast<std::uint8_t>('A' + (qtKey - Qt::Key_A));
    // On a layout without Latin letters (ru, gr) a letter key is known by its place, as the
    // Latin letter a US keyboard has there; Latin layouts follow the layout (AZERTY's A is A).
    else if (const auto placed = usLetterAtKeycode(scanCode);
             placed && letterOfAnotherScript(qtKey))
        code = placed;
    else if (const auto placed = keypad ? std::nullopt : virtualKeyAtKeycode(scanCode))
        code = placed;
    else if (const auto key = virtualKeyOfQtKey(qtKey, keypad))
        code = key;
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

menu::TShortCut shortCutFromKeyEvent(const QKeyEvent& event)
{
    return shortCutFromKey(event.key(), event.modifiers(), event.nativeScanCode(),
                           event.nativeVirtualKey());
}

bool altGrInKeyEvent(const QKeyEvent& event)
{
    return event.modifiers().testFlag(Qt::GroupSwitchModifier) ||
           (event.nativeModifiers() & kXLevel3Bit) != 0;
}

} // namespace app
