// The table of keys against Qt: each key's name in Qt's portable syntax is the one Qt gives it,
// so that Qt's key events come back to the key's code.
#include "app/keys/shortcut_keys.h"
#include "menu/virtual_keys.h"

#include <QKeySequence>
#include <QtTest>

// QTest runs fromQt once for each row of fromQt_data, pairing the two by the _data suffix.
class TestVirtualKeys : public QObject {
    Q_OBJECT

private slots:
    void fromQt_data();
    void fromQt();
    void everyKeyComesBackFromQt();
};

void TestVirtualKeys::fromQt_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("code");
    QTest::newRow("letter") << int(Qt::Key_S) << false << int('S');
    QTest::newRow("digit") << int(Qt::Key_7) << false << int('7');
    // With the keypad flag the same Qt key gives another code: 7 is 55 on the main row and 103 (96
    // + 7) on the keypad.
    QTest::newRow("keypad digit") << int(Qt::Key_7) << true << 103;
    QTest::newRow("F24") << int(Qt::Key_F24) << false << 135;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << false << 45;
    QTest::newRow("keypad Insert is Insert") << int(Qt::Key_Insert) << true << 45;
    QTest::newRow("Return") << int(Qt::Key_Return) << false << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << 13;
    QTest::newRow("Enter without the keypad flag") << int(Qt::Key_Enter) << false << 13;
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << true << 109;
    QTest::newRow("main minus") << int(Qt::Key_Minus) << false << 189;
    QTest::newRow("unknown") << int(Qt::Key_unknown) << false << 0;
}

void TestVirtualKeys::fromQt()
{
    QFETCH(int, qtKey);
    QFETCH(bool, keypad);
    QFETCH(int, code);
    QCOMPARE(int(app::shortCutFromKey(qtKey, keypad ? Qt::KeypadModifier : Qt::NoModifier, 0, 0)),
             code);
}

void TestVirtualKeys::everyKeyComesBackFromQt()
{
    int keys = 0;
    for (int code = 0; code < 256; ++code) {
        const auto key = menu::VirtualKeyOf(static_cast<std::uint8_t>(code));
        if (!key)
            continue;
        ++keys;
        const QKeySequence sequence = QKeySequence::fromString(
            QString::fromStdString(key->toolkitName), QKeySequence::PortableText);
        // Must hold before sequence[0] is read; an empty name, or one that Qt splits into several
        // key presses, fails here and ends the test at that key.
        QVERIFY2(sequence.count() == 1, key->toolkitName.c_str());
        const QKeyCombination combination = sequence[0];
        // The modifiers go back too, as Qt keeps the keypad flag among them: without it a keypad 7
        // would come back as 55, not 103.
        QCOMPARE(
            int(app::shortCutFromKey(combination.key(), combination.keyboardModifiers(), 0, 0)),
            code);
    }
    // Codes without a key are skipped above, so an empty or much shortened table would pass
    // unnoticed without this count.
    QVERIFY(keys > 100);
}

QTEST_APPLESS_MAIN(TestVirtualKeys)
#include "tst_virtualkeys.moc"
