// The text of a shortcut code: the fixed key texts, digits, letters and function keys, the
// keyboard's names for other keys, and the modifiers in their order; the code a text stands for,
// read back; and the other names the table of keys gives the same keys (accelerator names for
// assistive technology).
#include "menu/shortcut_text.h"
#include "menu/virtual_keys.h"

#include <QtTest>

using namespace menu;

// Covers both directions between codes and texts, first by table and then over the whole range of
// codes in everyTextReadsBack(). The accelerator names are read straight from the key table and
// involve no modifiers.
class TestShortCutText : public QObject {
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void textReadBack_data();
    void textReadBack();
    void everyTextReadsBack();
    void acceleratorNames_data();
    void acceleratorNames();
};

void TestShortCutText::text_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("Ctrl+S") << 16467 << "Ctrl+S";
    QTest::newRow("Ctrl+Ins") << 16429 << "Ctrl+Ins";
    QTest::newRow("F3") << 114 << "F3";
    QTest::newRow("Ctrl+L") << 16460 << "Ctrl+L";
    QTest::newRow("Ctrl+N") << 16462 << "Ctrl+N";
    QTest::newRow("F1 first function key") << 112 << "F1";
    QTest::newRow("F24 last function key") << 135 << "F24";
    // 0xE000 holds all three modifier bits. The order in the text is fixed, whatever order a user
    // might type.
    QTest::newRow("modifiers in order Shift Ctrl Alt") << (0xE000 | 'A') << "Shift+Ctrl+Alt+A";
    // 0xA000 is 0x8000 (Alt) + 0x2000 (Shift); a missing modifier leaves no gap or doubled plus.
    QTest::newRow("Shift+Alt without Ctrl") << (0xA000 | '1') << "Shift+Alt+1";
    QTest::newRow("Alt+Del") << (0x8000 | 46) << "Alt+Del";
    QTest::newRow("BkSp") << 8 << "BkSp";
    QTest::newRow("Tab") << 9 << "Tab";
    QTest::newRow("Enter") << 13 << "Enter";
    QTest::newRow("Esc") << 27 << "Esc";
    QTest::newRow("Space") << 32 << "Space";
    QTest::newRow("PgUp") << 33 << "PgUp";
    QTest::newRow("PgDn") << 34 << "PgDn";
    QTest::newRow("End") << 35 << "End";
    QTest::newRow("Home") << 36 << "Home";
    QTest::newRow("Left") << 37 << "Left";
    QTest::newRow("Up") << 38 << "Up";
    QTest::newRow("Right") << 39 << "Right";
    QTest::newRow("Down") << 40 << "Down";
    QTest::newRow("Ins") << 45 << "Ins";
    QTest::newRow("Del") << 46 << "Del";
    QTest::newRow("digit 0") << 48 << "0";
    QTest::newRow("digit 9") << 57 << "9";
    QTest::newRow("letter A") << 65 << "A";
    QTest::newRow("letter Z") << 90 << "Z";
    QTest::newRow("keypad 0") << 96 << "0";
    // 101 is 96 + 5. The text is the same as for the main 5 with Ctrl, so this code can't be read
    // back from it.
    QTest::newRow("keypad 5 with Ctrl") << (0x4000 | 101) << "Ctrl+5";
    QTest::newRow("keypad 9") << 105 << "9";
    QTest::newRow("punctuation key by its US place") << 0x4000 + 186 << "Ctrl+;";
    // Keypad operators do carry a "Num+" prefix, unlike the keypad digits above.
    QTest::newRow("keypad operator") << 106 << "Num+*";
    QTest::newRow("Pause") << 0x2000 + 19 << "Shift+Pause";
    QTest::newRow("no key of that code") << 0x4000 + 7 << "";
    // 136 is one past F24 (112 + 23 = 135), so the function key range must end there.
    QTest::newRow("unnamed key after F24") << 136 << "";
    // The modifiers are dropped together with the unnamed key; a bare "Shift+Ctrl+Alt+" must not
    // appear.
    QTest::newRow("unnamed key with modifiers") << (0xE000 | 136) << "";
    QTest::newRow("unnamed key between digits and letters") << 64 << "";
    QTest::newRow("no key, only Ctrl") << 0x4000 << "";
    QTest::newRow("no shortcut") << 0 << "";
}

void TestShortCutText::text()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(ShortCutToText(static_cast<TShortCut>(code))), text);
}

void TestShortCutText::textReadBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code"); // 0: no code

    QTest::newRow("Ctrl+S") << "Ctrl+S" << 16467;
    QTest::newRow("all modifiers") << "Shift+Ctrl+Alt+A" << (0xE000 | 'A');
    QTest::newRow("modifiers in another order") << "Alt+Shift+F3" << (0xA000 | 114);
    QTest::newRow("letter case ignored") << "ctrl+ins" << 16429;
    // The text fits two codes, 0x4000 + 53 and 0x4000 + 101; reading settles on the main key.
    QTest::newRow("a digit is the main key's") << "Ctrl+5" << (0x4000 | '5');
    QTest::newRow("the keypad's by its name in Qt's syntax") << "Ctrl+Num+5" << (0x4000 | 101);
    // The second plus belongs to the key, so the text can't simply be split at every plus.
    QTest::newRow("a key whose text holds a plus") << "Num++" << 107;
    // Alt in last place is read as the key 18, giving 0x4000 + 18; only a name followed by more
    // text acts as a modifier.
    QTest::newRow("a key named Alt is no modifier") << "Ctrl+Alt" << (0x4000 | 18);
    // A repeated modifier makes the whole text invalid and isn't merged into one.
    QTest::newRow("a modifier twice") << "Ctrl+Ctrl+S" << 0;
    QTest::newRow("a modifier alone") << "Ctrl+" << 0;
    QTest::newRow("no such key") << "Ctrl+Nope" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestShortCutText::textReadBack()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    const std::optional<TShortCut> read = ShortCutFromText(text.toStdString());
    // A text that can't be read gives an empty optional, which becomes the 0 used in the table.
    QCOMPARE(read.value_or(0), code);
}

void TestShortCutText::everyTextReadsBack()
{
    // Every code with a text, but for the keys that share a text with another (the keypad's
    // digits, the second Enter), reads back as itself.
    int codes = 0;
    // Starts at 1 because 0 is no shortcut. The counter is an int, as a 16-bit one would wrap
    // after 0xFFFF and never end the loop.
    for (int code = 1; code <= 0xFFFF; ++code) {
        const std::string text = ShortCutToText(static_cast<TShortCut>(code));
        const int key = code & 0xFF;
        // The last test skips codes with bits between the key byte and the modifier bits, which
        // start at 0x2000; the highest code that passes it is 0xE0FF.
        if (text.empty() || (key >= 96 && key <= 105) || (code & 0x1F00))
            continue;
        QCOMPARE(int(ShortCutFromText(text).value_or(0)), code);
        ++codes;
    }
    // There are 8 combinations of the three modifiers, so this asks for more than 100 keys' worth
    // of texts. Without it the loop would pass even if each text were empty.
    QVERIFY(codes > 8 * 100);
}

// These names differ from the menu texts in places: 8 is "BackSpace" here and "BkSp" there, and
// the letter S comes in lower case. A keypad digit is distinct from the main one, 103 being 96 +
// 7, "KP_7".
void TestShortCutText::acceleratorNames_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");

    QTest::newRow("letter, in lower case") << int('S') << "s";
    QTest::newRow("digit") << int('7') << "7";
    QTest::newRow("keypad digit") << 103 << "KP_7";
    QTest::newRow("function key") << 114 << "F3";
    QTest::newRow("BackSpace") << 8 << "BackSpace";
    QTest::newRow("Return") << 13 << "Return";
    QTest::newRow("Escape") << 27 << "Escape";
    QTest::newRow("space") << 32 << "space";
    QTest::newRow("Page_Up") << 33 << "Page_Up";
    QTest::newRow("Page_Down") << 34 << "Page_Down";
    QTest::newRow("Insert") << 45 << "Insert";
    QTest::newRow("Delete") << 46 << "Delete";
    QTest::newRow("a key without a name of its own keeps its key text") << 19 << "Pause";
}

void TestShortCutText::acceleratorNames()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    // The table is looked up by the key byte alone, so the codes in the data carry no modifier
    // bits.
    const std::optional<VirtualKey> key = VirtualKeyOf(static_cast<std::uint8_t>(code));
    // Has to precede the access below: a key missing from the table ends the test here, before the
    // empty optional is read.
    QVERIFY(key);
    QCOMPARE(QString::fromStdString(key->accelerator), name);
}

QTEST_APPLESS_MAIN(TestShortCutText)
#include "tst_shortcuttext.moc"
