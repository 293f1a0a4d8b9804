// The text of a shortcut code: the fixed key table, the modifiers in their order, and the key-name
// hook for keys the table does not name.
#include "shortcut_text.h"

#include <QtTest>

using namespace menu;

// Checks ShortCutToText by feeding it numeric codes whose low byte is the key and whose high bits
// are the modifiers. The _data slots supply the rows and the slot of the same name runs once per
// row. The key-name hook is state shared by the whole process, so cleanup empties it between runs
// and text() sees only the built-in names.
class TestShortCutText : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each row as well as after each plain test. A failing QCOMPARE
    // returns from its test at once, so a reset at the end of a test body could be skipped.
    void cleanup() { SetKeyNameHook({}); }

    void text_data();
    void text();
    void hookNamesOtherKeys_data();
    void hookNamesOtherKeys();
    void hookNotAskedForTableKeys();
    void longKeyNameIsCut();
};

void TestShortCutText::text_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // 16467 is 0x4000 + 83, which is Ctrl plus the code of 'S'.
    QTest::newRow("Ctrl+S") << 16467 << "Ctrl+S";
    QTest::newRow("Ctrl+Ins") << 16429 << "Ctrl+Ins";
    QTest::newRow("F3") << 114 << "F3";
    QTest::newRow("Ctrl+L") << 16460 << "Ctrl+L";
    QTest::newRow("Ctrl+N") << 16462 << "Ctrl+N";
    QTest::newRow("F1 first function key") << 112 << "F1";
    QTest::newRow("F24 last function key") << 135 << "F24";
    QTest::newRow("modifiers in order Shift Ctrl Alt") << (0xE000 | 'A') << "Shift+Ctrl+Alt+A";
    // 0xA000 is 0x8000 (Alt) + 0x2000 (Shift).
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
    // Keypad digits start at 96, so 101 gives 5, the same text as the main digit key.
    QTest::newRow("keypad 5 with Ctrl") << (0x4000 | 101) << "Ctrl+5";
    QTest::newRow("keypad 9") << 105 << "9";
    QTest::newRow("unnamed key after F24") << 136 << "";
    // A key without a name empties the whole text; no dangling "Shift+Ctrl+Alt+" remains.
    QTest::newRow("unnamed key with modifiers") << (0xE000 | 0xBA) << "";
    QTest::newRow("unnamed key between digits and letters") << 64 << "";
    QTest::newRow("unnamed key after the keypad digits") << 106 << "";
    QTest::newRow("no key, only Ctrl") << 0x4000 << "";
    QTest::newRow("no shortcut") << 0 << "";
}

void TestShortCutText::text()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(ShortCutToText(static_cast<TShortCut>(code))), text);
}

void TestShortCutText::hookNamesOtherKeys_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("Pause") << 19 << "Pause";
    QTest::newRow("Ctrl+Pause") << (0x4000 | 19) << "Ctrl+Pause";
    QTest::newRow("Shift+semicolon") << (0x2000 | 0xBA) << "Shift+;";
    QTest::newRow("key the hook cannot name") << (0x4000 | 0xFF) << "";
}

void TestShortCutText::hookNamesOtherKeys()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    // Set here for each row, because cleanup removed it after the row before.
    SetKeyNameHook([](std::uint8_t key) -> std::string {
        return key == 19 ? "Pause" : key == 0xBA ? ";" : "";
    });
    QCOMPARE(QString::fromStdString(ShortCutToText(static_cast<TShortCut>(code))), text);
}

void TestShortCutText::hookNotAskedForTableKeys()
{
    int asked = 0;
    SetKeyNameHook([&asked](std::uint8_t) -> std::string {
        ++asked;
        return "Hook";
    });
    QCOMPARE(ShortCutToText(16467), std::string("Ctrl+S"));
    QCOMPARE(ShortCutToText(114), std::string("F3"));
    QCOMPARE(ShortCutToText(96), std::string("0"));
    QCOMPARE(ShortCutToText(45), std::string("Ins"));
    // The four keys above have table names, so the hook must not have run, even though it would
    // answer "Hook" for any key.
    QCOMPARE(asked, 0);
    QCOMPARE(ShortCutToText(0x4000 | 136), std::string("Ctrl+Hook"));
    QCOMPARE(asked, 1);

    SetKeyNameHook({});
    QCOMPARE(ShortCutToText(136), std::string());
}

void TestShortCutText::longKeyNameIsCut()
{
    // Of the 300 characters, 255 are kept.
    SetKeyNameHook([](std::uint8_t) { return std::string(300, 'k'); });
    QCOMPARE(KeyText(0xFE), std::string(255, 'k'));
    // The limit holds for the key name alone: with "Alt+" the text has 259 characters.
    QCOMPARE(ShortCutToText(0x8000 | 0xFE), "Alt+" + std::string(255, 'k'));
}

QTEST_APPLESS_MAIN(TestShortCutText)
#include "tst_shortcuttext.moc"
