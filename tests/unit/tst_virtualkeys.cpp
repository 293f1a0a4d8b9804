// Keys between Qt and the menu's shortcut codes, and the names of keys that the shortcut text
// table does not name.
#include "shortcut_text.h"
#include "virtual_keys.h"

#include <QtTest>

using namespace app;

// Checks the key mapping in both directions and the names that installKeyNames adds to the
// shortcut text. The names are installed once before the first test and stay in place until the
// last has run, since the hook behind them is shared by the process.
class TestVirtualKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installKeyNames(); }
    void cleanupTestCase() { menu::SetKeyNameHook({}); }

    void shortCutText_data();
    void shortCutText();
    void fromQt_data();
    void fromQt();
    void everyCodeMapsBack();
};

void TestVirtualKeys::shortCutText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("table keys keep the table's names") << 0x4000 + 45 << "Ctrl+Ins";
    QTest::newRow("punctuation key") << 0x4000 + 186 << "Ctrl+;";
    // The plus sign belongs to the key's name; code 106 carries no modifier bits.
    QTest::newRow("keypad operator") << 106 << "Num+*";
    QTest::newRow("pause") << 0x2000 + 19 << "Shift+Pause";
    QTest::newRow("no key of that code") << 0x4000 + 7 << "";
    QTest::newRow("a code no layout has") << 255 << "";
}

void TestVirtualKeys::shortCutText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(menu::ShortCutToText(static_cast<menu::TShortCut>(code))),
             text);
}

void TestVirtualKeys::fromQt_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("code");
    QTest::newRow("letter") << int(Qt::Key_S) << false << int('S');
    QTest::newRow("digit") << int(Qt::Key_7) << false << int('7');
    // 96 + 7 = 103, while the same Qt key off the keypad gives 55, the code of '7'.
    QTest::newRow("keypad digit") << int(Qt::Key_7) << true << 103;
    QTest::newRow("F24") << int(Qt::Key_F24) << false << 135;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << false << 45;
    QTest::newRow("keypad Insert is Insert") << int(Qt::Key_Insert) << true << 45;
    QTest::newRow("Return") << int(Qt::Key_Return) << false << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << 13;
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << true << 109;
    QTest::newRow("main minus") << int(Qt::Key_Minus) << false << 189;
    QTest::newRow("unknown") << int(Qt::Key_unknown) << false << -1;
}

void TestVirtualKeys::fromQt()
{
    QFETCH(int, qtKey);
    QFETCH(bool, keypad);
    QFETCH(int, code);
    const auto key = virtualKeyFromQt(static_cast<Qt::Key>(qtKey), keypad);
    // -1 stands for an empty result, which no row with a mapped key expects.
    QCOMPARE(key ? int(key->code) : -1, code);
}

void TestVirtualKeys::everyCodeMapsBack()
{
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int code = 0; code < 256; ++code) {
        const auto key = virtualKeyFromCode(static_cast<std::uint8_t>(code));
        if (!key)
            continue;
        // The keypad flag has to go back too: Qt::Key_Minus alone could mean 109 or 189.
        const auto back = virtualKeyFromQt(key->qtKey, key->keypad);
        QVERIFY2(back, qPrintable(QString::number(code)));
        QCOMPARE(int(back->code), code);
    }
}

QTEST_APPLESS_MAIN(TestVirtualKeys)
#include "tst_virtualkeys.moc"
