// The shortcut code of a key press as X and Qt report it (Qt's key, the modifiers, the X keycode
// and the keysym), and whether the press came with AltGr held.
#include "app/keys/shortcut_keys.h"

#include <QKeyEvent>
#include <QtTest>

using namespace app;

namespace {

// Plain ints, so that combinations stay int: OR-ing the Qt enumerators themselves gives a flags
// object, which doesn't fit the int column of the data tables.
constexpr int kShift = Qt::ShiftModifier;
constexpr int kCtrl = Qt::ControlModifier;
constexpr int kAlt = Qt::AltModifier;
// Marks where a key sits and adds no bit to the code: keypad 0 with it gives plain 96.
constexpr int kKeypad = Qt::KeypadModifier;

} // namespace

// Two independent table-driven tests. fromKey() sends each press through both entry points, once
// as loose values and once as a QKeyEvent, and expects the same code; altGr() varies only the
// modifiers of one fixed key.
class TestShortCutKeys : public QObject {
    Q_OBJECT

private slots:
    void fromKey_data();
    void fromKey();
    void altGr_data();
    void altGr();
};

// A code is the key number in the low byte plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for
// Alt. Ctrl+S is 0x4000 + 83 = 16467.
void TestShortCutKeys::fromKey_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<uint>("keycode"); // X keycode, as Qt gives it in nativeScanCode
    QTest::addColumn<uint>("keysym");  // as Qt gives it in nativeVirtualKey
    QTest::addColumn<int>("code");

    // Letters, and the modifier bits in their order.
    QTest::newRow("S") << int(Qt::Key_S) << 0 << 39u << 0x73u << int('S');
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << kCtrl << 39u << 0x73u << (0x4000 | 'S');
    // Shift changes the keysym from 0x73 to 0x53, yet the key part stays 'S'; Shift shows only in
    // its bit.
    QTest::newRow("Shift+S") << int(Qt::Key_S) << kShift << 39u << 0x53u << (0x2000 | 'S');
    QTest::newRow("Alt+A") << int(Qt::Key_A) << kAlt << 38u << 0x61u << (0x8000 | 'A');
    // 0xe000 is all three modifier bits together: 0x2000 + 0x4000 + 0x8000.
    QTest::newRow("Shift+Ctrl+Alt+Z")
        << int(Qt::Key_Z) << (kShift | kCtrl | kAlt) << 52u << 0x5au << (0xe000 | 'Z');
    // Keycode 47 alone would give 186, as in the punctuation rows below. A Latin letter from the
    // layout goes before the place.
    QTest::newRow("letter follows the layout, not the key's place (M on the ; key)")
        << int(Qt::Key_M) << kCtrl << 47u << 0x6du << (0x4000 | 'M');

    // Layouts without Latin letters: a letter key is the US letter at its place. Qt names the
    // key by its character (upper case), the keysym is the layout's.
    QTest::newRow("Ctrl+S on ru (the key of Ы)")
        << 0x42b << kCtrl << 39u << 0x6fbu << (0x4000 | 'S');
    // Same keycode as the Russian row above and a different character, but again 'S': with no
    // Latin letter to go by, only the place counts.
    QTest::newRow("Ctrl+S on gr (the key of Σ)")
        << 0x3a3 << kCtrl << 39u << 0x7f2u << (0x4000 | 'S');
    QTest::newRow("Ctrl+Shift+M on ru (the key of Ь)")
        << 0x42c << (kCtrl | kShift) << 58u << 0x6f8u << (0x6000 | 'M');
    QTest::newRow("Ctrl+Q on ru (the key of Й, top left)")
        << 0x419 << kCtrl << 24u << 0x6eau << (0x4000 | 'Q');
    QTest::newRow("Ctrl+L on gr (the key of Λ)")
        << 0x39b << kCtrl << 46u << 0x7ebu << (0x4000 | 'L');
    // The place rule doesn't always end in a letter: keycode 47 carries punctuation on a US
    // keyboard, so this Cyrillic letter gives 186.
    QTest::newRow("the ru key of Ж keeps its place's punctuation")
        << 0x416 << kCtrl << 47u << 0x6f6u << (0x4000 | 186);
    // The counterpart of Ctrl+Shift+M on ru: also keycode 58, but the comma is a key with a code
    // of its own, so the place isn't asked.
    QTest::newRow("AZERTY's comma on the US M key stays the comma")
        << int(Qt::Key_Comma) << kCtrl << 58u << 0x2cu << (0x4000 | 188);

    // The digit row, by place.
    QTest::newRow("7") << int(Qt::Key_7) << 0 << 16u << 0x37u << int('7');
    // Keycodes 10 to 19 are the keys 1 to 9 and then 0, so 0 sits at the end of the row and not
    // before 1.
    QTest::newRow("Ctrl+0") << int(Qt::Key_0) << kCtrl << 19u << 0x30u << (0x4000 | '0');
    // Qt reports the character typed, an exclamation mark; keycode 10 leads back to '1', and Shift
    // is still in the code.
    QTest::newRow("Shift+1 arrives as !")
        << int(Qt::Key_Exclam) << kShift << 10u << 0x21u << (0x2000 | '1');
    QTest::newRow("1 on a layout where the key gives &")
        << int(Qt::Key_Ampersand) << 0 << 10u << 0x26u << int('1');

    // F1 to F24.
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << 67u << 0xffbeu << 112;
    // Function keys count up from 112: F5 is 112 + 4 = 116, and F24 is 112 + 23 = 135. Their
    // keycodes have gaps (F5 is 71, F12 is 96), so the number can't be taken from those.
    QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << kCtrl << 71u << 0xffc2u << (0x4000 | 116);
    QTest::newRow("F12") << int(Qt::Key_F12) << 0 << 96u << 0xffc9u << 123;
    QTest::newRow("F24") << int(Qt::Key_F24) << 0 << 202u << 0xffd5u << 135;

    // Navigation and editing keys.
    QTest::newRow("Ins") << int(Qt::Key_Insert) << 0 << 118u << 0xff63u << 45;
    // 16429 is 0x4000 + 45, the Ins code of the row above with the Ctrl bit.
    QTest::newRow("Ctrl+Ins") << int(Qt::Key_Insert) << kCtrl << 118u << 0xff63u << 16429;
    QTest::newRow("Shift+Ins") << int(Qt::Key_Insert) << kShift << 118u << 0xff63u << (0x2000 | 45);
    QTest::newRow("Del") << int(Qt::Key_Delete) << 0 << 119u << 0xffffu << 46;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << 110u << 0xff50u << 36;
    QTest::newRow("End") << int(Qt::Key_End) << 0 << 115u << 0xff57u << 35;
    QTest::newRow("PgUp") << int(Qt::Key_PageUp) << 0 << 112u << 0xff55u << 33;
    QTest::newRow("PgDn") << int(Qt::Key_PageDown) << 0 << 117u << 0xff56u << 34;
    QTest::newRow("Left") << int(Qt::Key_Left) << 0 << 113u << 0xff51u << 37;
    QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 111u << 0xff52u << 38;
    QTest::newRow("Right") << int(Qt::Key_Right) << 0 << 114u << 0xff53u << 39;
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 116u << 0xff54u << 40;
    QTest::newRow("BkSp") << int(Qt::Key_Backspace) << 0 << 22u << 0xff08u << 8;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << 23u << 0xff09u << 9;
    // Qt has a separate key for this press. It has to fold back to Tab, 9, with the Shift bit
    // kept.
    QTest::newRow("Shift+Tab arrives as Backtab")
        << int(Qt::Key_Backtab) << kShift << 23u << 0xfe20u << (0x2000 | 9);
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << 36u << 0xff0du << 13;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << 9u << 0xff1bu << 27;
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << 65u << 0x20u << 32;

    // The numeric keypad.
    QTest::newRow("keypad 0") << int(Qt::Key_0) << kKeypad << 90u << 0xffb0u << 96;
    // Keypad digits have their own range from 96, so this is 96 + 7 = 103, while the 7 of the
    // digit row is 55.
    QTest::newRow("keypad 7") << int(Qt::Key_7) << kKeypad << 79u << 0xffb7u << 103;
    QTest::newRow("Ctrl+keypad 9")
        << int(Qt::Key_9) << (kCtrl | kKeypad) << 81u << 0xffb9u << (0x4000 | 105);
    // No keypad modifier here: the keysym is enough to tell 101 from the main key's 53.
    QTest::newRow("keypad digit by its keysym alone")
        << int(Qt::Key_5) << 0 << 84u << 0xffb5u << 101;
    // Same keycode 79 as keypad 7 above, but the result is 36, so the place must not decide for
    // keypad keys.
    QTest::newRow("keypad 7 without NumLock is Home")
        << int(Qt::Key_Home) << kKeypad << 79u << 0xff95u << 36;
    QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << kKeypad << 63u << 0xffaau << 106;
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << kKeypad << 86u << 0xffabu << 107;
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << kKeypad << 82u << 0xffadu << 109;
    // The Qt key is the same as for Ctrl+/ below, which gives 191 for its key; only the other
    // values tell the two slashes apart.
    QTest::newRow("keypad /") << int(Qt::Key_Slash) << kKeypad << 106u << 0xffafu << 111;
    // Shares 13 with the main Enter, so the code alone doesn't say which of the two was pressed.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << kKeypad << 104u << 0xff8du << 13;

    // Punctuation, by place.
    QTest::newRow("; by its keycode") << int(Qt::Key_Semicolon) << 0 << 47u << 0x3bu << 186;
    // A letter outside A to Z has no code of its own, so the place decides, as in the row above.
    QTest::newRow("a layout's letter on the ; key")
        << int(Qt::Key_Odiaeresis) << 0 << 47u << 0xf6u << 186;
    QTest::newRow("Shift+- arrives as _")
        << int(Qt::Key_Underscore) << kShift << 20u << 0x5fu << (0x2000 | 189);
    QTest::newRow("Ctrl+/") << int(Qt::Key_Slash) << kCtrl << 61u << 0x2fu << (0x4000 | 191);
    QTest::newRow("the key beside left Shift") << int(Qt::Key_Less) << 0 << 94u << 0x3cu << 226;

    // Keys without a code.
    QTest::newRow("unknown key") << int(Qt::Key_unknown) << 0 << 0u << 0u << 0;
    // Without a key the whole code is 0; a leftover 0x4000 would look like a shortcut.
    QTest::newRow("unknown key with Ctrl is still none")
        << int(Qt::Key_unknown) << kCtrl << 0u << 0u << 0;
}

void TestShortCutKeys::fromKey()
{
    QFETCH(int, qtKey);
    QFETCH(int, modifiers);
    QFETCH(uint, keycode);
    QFETCH(uint, keysym);
    QFETCH(int, code);

    // The table carries modifiers as int, and this turns them back into Qt's flags type.
    const auto mods = Qt::KeyboardModifiers::fromInt(modifiers);
    QCOMPARE(int(shortCutFromKey(qtKey, mods, keycode, keysym)), code);

    // The same press as Qt delivers it.
    const QKeyEvent event(QEvent::KeyPress, qtKey, mods, keycode, keysym, 0);
    QCOMPARE(int(shortCutFromKeyEvent(event)), code);
}

void TestShortCutKeys::altGr_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<uint>("nativeModifiers"); // the X state
    QTest::addColumn<bool>("altGr");

    QTest::newRow("no modifier") << 0 << 0u << false;
    QTest::newRow("Qt's group switch") << int(Qt::GroupSwitchModifier) << 0u << true;
    // Either sign is enough: Qt's modifier in the row above with an empty X state, or bit 0x80
    // here with no Qt modifier.
    QTest::newRow("X level-3 bit, no Qt modifier") << 0 << 0x80u << true;
    QTest::newRow("X level-3 bit with Ctrl") << kCtrl << (0x80u | 0x04u) << true;
    // 0x04 and 0x08 are Control and Alt in the X state. Their sum, 0x0c, lacks 0x80, so an
    // ordinary Ctrl+Alt shortcut isn't mistaken for AltGr.
    QTest::newRow("Ctrl+Alt is not AltGr") << (kCtrl | kAlt) << (0x04u | 0x08u) << false;
    // Lock states are often on while typing; 0x01 + 0x02 + 0x10 = 0x13 must not count as AltGr.
    QTest::newRow("Shift, Caps Lock, NumLock") << kShift << (0x01u | 0x02u | 0x10u) << false;
}

void TestShortCutKeys::altGr()
{
    QFETCH(int, modifiers);
    QFETCH(uint, nativeModifiers);
    QFETCH(bool, altGr);

    // The key is the same S in each row, so only the modifiers can change the answer.
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_S, Qt::KeyboardModifiers::fromInt(modifiers),
                          39, 0x73, nativeModifiers);
    QCOMPARE(altGrInKeyEvent(event), altGr);
}

// Key events are built by hand and never delivered to a window, so a core application without a
// GUI is enough.
QTEST_GUILESS_MAIN(TestShortCutKeys)
#include "tst_shortcutkeys.moc"
