// The window definition reader and the main menu loader: values of every kind, strings with
// character codes and quotes, and the strict errors that name the line and the component path.
#include "menu/definition_reader.h"
#include "menu/errors.h"
#include "menu/main_menu.h"
#include "menu/menu_loader.h"

#include <QtTest>

using namespace menu;

namespace {

// Line numbers matter to the error table below.
const QStringList kBase = {
    "object Form32: TForm32",        // 1
    "  Caption = 'Form32'",          // 2
    "  object MainMenu1: TMainMenu", // 3
    "    AutoHotkeys = maManual",    // 4
    "    object File1: TMenuItem",   // 5
    "      Caption = 'Project'",     // 6
    "      object Save1: TMenuItem", // 7
    "        Caption = 'Save'",      // 8
    "        ShortCut = 16467",      // 9
    "      end",                     // 10
    "    end",                       // 11
    "  end",                         // 12
    "end",                           // 13
};

QString joined(const QStringList& lines)
{
    // The last line gets a line break too, so an inserted or replaced line is never the end of the
    // text without one.
    return lines.join('\n') + '\n';
}

QString inserted(int afterLine, const QString& lines)
{
    QStringList text = kBase;
    text.insert(afterLine, lines);
    return joined(text);
}

QString replaced(int line, const QString& with)
{
    // Lines count from 1 and the list from 0, hence the subtraction. All other lines keep their
    // numbers.
    QStringList text = kBase;
    text[line - 1] = with;
    return joined(text);
}

QString removed(int line)
{
    // The lines after the removed one move up by one.
    QStringList text = kBase;
    text.removeAt(line - 1);
    return joined(text);
}

// Reads the text and loads each main menu in it, as the window does.
void load(const std::string& text)
{
    // The whole text is read before any menu is loaded, so a syntax or naming error anywhere comes
    // ahead of an unknown setting. The name given here is the one errors() expects at the start of
    // each message.
    const Definition definition = ReadDefinition(text, "test.dfm");
    for (const auto& child : definition.root->children) {
        if (child->className == "TMainMenu") {
            // Each menu is loaded into a fresh object and dropped again. Only an exception matters
            // to the caller.
            TMainMenu menu;
            LoadMainMenu(definition, *child, menu);
        }
    }
}

const char* const kSave1 = "Form32.MainMenu1.File1.Save1";

} // namespace

// errors() and overlayErrors() run tables of broken texts and check the message of the EReadError.
// The other tests read good texts and check the tree or the loaded menu. Most error rows make one
// change to kBase through inserted(), replaced() or removed(), so a change to kBase shifts the
// line numbers and paths they expect.
class TestDefinitionReader : public QObject {
    Q_OBJECT

private slots:
    void errors_data();
    void errors();
    void strings_data();
    void strings();
    void valuesOfEveryKind();
    void nestingUpToTheLimit();
    void loaderAppliesSettings();
    void overlayErrors_data();
    void overlayErrors();
};

void TestDefinitionReader::errors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line"); // 0: the line is not checked
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");

    // The reader accepts any setting name; it is the loader that knows which ones a class has.
    // This is why load() has to do both.
    QTest::newRow("unknown setting of an item") << inserted(8, "        Bogus = 1") << 9 << kSave1
                                                << "unknown setting 'Bogus' for class TMenuItem";
    QTest::newRow("unknown setting of the main menu")
        << inserted(4, "    Items = File1") << 5 << "Form32.MainMenu1"
        << "unknown setting 'Items' for class TMainMenu";
    QTest::newRow("text where a number is wanted")
        << replaced(9, "        ShortCut = 'S'") << 9 << kSave1 << "'ShortCut' takes a number";
    QTest::newRow("number where a text is wanted")
        << replaced(8, "        Caption = 12") << 8 << kSave1 << "'Caption' takes a quoted text";
    QTest::newRow("number where True or False is wanted")
        << inserted(8, "        Enabled = 1") << 9 << kSave1 << "'Enabled' takes True or False";
    QTest::newRow("unknown access key flag")
        << inserted(6, "      AutoHotkeys = maSometimes") << 7 << "Form32.MainMenu1.File1"
        << "'AutoHotkeys' takes maAutomatic, maManual or maParent";
    // An item can take maParent because something is above it. The main menu is the top, so it
    // gets a message of its own with only two choices.
    QTest::newRow("maParent on the main menu")
        << replaced(4, "    AutoLineReduction = maParent") << 4 << "Form32.MainMenu1"
        << "a main menu takes maAutomatic or maManual";
    // 256 is the first number that does not fit the eight bits of a group index. Without the check
    // it would wrap round to 0 and pass as a valid group.
    QTest::newRow("GroupIndex 256") << inserted(8, "        GroupIndex = 256") << 9 << kSave1
                                    << "'GroupIndex' must lie between 0 and 255, not 256";
    QTest::newRow("GroupIndex -1") << inserted(8, "        GroupIndex = -1") << 9 << kSave1
                                   << "'GroupIndex' must lie between 0 and 255, not -1";
    QTest::newRow("ShortCut 70000") << replaced(9, "        ShortCut = 70000") << 9 << kSave1
                                    << "'ShortCut' must lie between 0 and 65535, not 70000";
    // The number is one more than a signed 32-bit integer holds. The reader keeps numbers in 64
    // bits, so it gets through reading and is refused only when the setting is applied, by name
    // and range.
    QTest::newRow("ImageIndex beyond 32 bits")
        << inserted(8, "        ImageIndex = 2147483648") << 9 << kSave1
        << "'ImageIndex' must lie between -2147483648 and 2147483647, not 2147483648";
    // Here reading itself fails, before the setting matters, so the message names no setting.
    QTest::newRow("number beyond 64 bits") << inserted(8, "        Tag = 99999999999999999999") << 9
                                           << kSave1 << "number out of range";
    // The digits are not taken as 12 with something odd behind them; the whole word is refused.
    QTest::newRow("number run into letters")
        << inserted(8, "        Tag = 12ab") << 9 << kSave1 << "malformed number";
    QTest::newRow("a lone minus") << inserted(8, "        Tag = -") << 9 << kSave1
                                  << "malformed number";
    QTest::newRow("component name repeated in other letter case")
        << inserted(10, "      object SAVE1: TMenuItem\n      end") << 11
        << "Form32.MainMenu1.File1.SAVE1"
        << "a component named 'SAVE1' exists already";
    // Each added component takes two lines: the first is on 11 and 12, the second starts on 13,
    // where the clash is found. The comparison has to ignore case along the whole name, not just
    // at its start.
    QTest::newRow("long component name repeated, other letter case past the eighth letter")
        << inserted(10, "      object SaveAsTemplate1: TMenuItem\n      end\n"
                        "      object SaveAsTEMPLATE1: TMenuItem\n      end")
        << 13 << "Form32.MainMenu1.File1.SaveAsTEMPLATE1"
        << "a component named 'SaveAsTEMPLATE1' exists already";
    // The window's own name is in the same set as those of its components.
    QTest::newRow("component named like the window")
        << inserted(10, "      object form32: TMenuItem\n      end") << 11
        << "Form32.MainMenu1.File1.form32"
        << "a component named 'form32' exists already";
    QTest::newRow("setting given twice") << inserted(8, "        Caption = 'Again'") << 9 << kSave1
                                         << "the setting 'Caption' is given twice";
    QString manySettings;
    for (int i = 1; i <= 20; ++i)
        manySettings += QString("        Setting%1 = %1\n").arg(i);
    QTest::newRow("setting given twice after many, in other letter case")
        << inserted(8, manySettings + "        setting3 = 0") << 29 << kSave1
        << "the setting 'setting3' is given twice";
    QTest::newRow("missing end of the window") << removed(13) << 0 << "Form32"
                                               << "missing 'end'";
    // An end carries no name, so each one closes the innermost open component. With Save1's end
    // gone, File1's closes Save1, and so on outwards, until the window is the one left open. That
    // is why the path is Form32 and not Save1.
    QTest::newRow("missing end of an item") << removed(10) << 0 << "Form32"
                                            << "missing 'end'";
    // The window is closed by now, so no component is open and the path is empty. The same goes
    // for the next row, where none has been opened yet.
    QTest::newRow("text after the last end") << inserted(13, "end") << 14 << ""
                                             << "text after the last 'end'";
    QTest::newRow("setting before the first component") << inserted(0, "Caption = 'x'") << 1 << ""
                                                        << "expected 'object', found 'Caption'";
    // Without a class the header is incomplete, so the new component is not yet part of the path
    // and its parent is named.
    QTest::newRow("component without a class")
        << replaced(7, "      object Save1") << 7 << "Form32.MainMenu1.File1"
        << "expected ':' after the component name";
    // The rest of the line is checked while Save1 is still the current component, so the path
    // includes it.
    QTest::newRow("end with more on its line")
        << replaced(10, "      end end") << 10 << kSave1 << "unexpected 'e' at the end of the line";
    // The reader takes any class name. The refusal comes from the loader, which knows what a menu
    // may hold.
    QTest::newRow("component of another class in a menu")
        << replaced(7, "      object Save1: TMainMenu") << 7 << kSave1
        << "a menu holds TMenuItem components, not TMainMenu";
    QTest::newRow("setting without a value sign")
        << replaced(8, "        Caption 'Save'") << 8 << kSave1 << "expected '=' after 'Caption'";
    QTest::newRow("something after a value") << replaced(8, "        Caption = 'Save' x") << 8
                                             << kSave1 << "unexpected 'x' at the end of the line";
    // A string has to close on its own line. It does not run on into the next one in search of a
    // quote.
    QTest::newRow("unterminated string")
        << replaced(8, "        Caption = 'Save") << 8 << kSave1 << "unterminated string";
    // 55296 is 0xD800, the first of the surrogates, which are no characters by themselves and have
    // no valid form in UTF-8.
    QTest::newRow("surrogate character code") << replaced(8, "        Caption = 'a'#55296") << 8
                                              << kSave1 << "bad character code in a string";
    // 1114112 is 0x110000, one past the last Unicode code point.
    QTest::newRow("character code beyond Unicode") << replaced(8, "        Caption = #1114112") << 8
                                                   << kSave1 << "bad character code in a string";
    QTest::newRow("character code without digits")
        << replaced(8, "        Caption = 'a'#") << 8 << kSave1 << "bad character code in a string";
    // The literal is split after \xE7 because a hexadecimal escape takes in all hex digits that
    // follow, and the "a" would be one of them.
    QTest::newRow("string that is not UTF-8")
        << replaced(8, QString::fromLatin1("        Caption = 'Fran\xE7"
                                           "ais'"))
        << 8 << kSave1 << "a string that is not valid UTF-8";
    QTest::newRow("binary data with an odd number of digits")
        << inserted(8, "        Data = {0A1}") << 9 << kSave1
        << "binary data with an odd number of digits";
    QTest::newRow("lines inside binary data are counted")
        << inserted(8, "        Data = {0A\n          1B}\n        Caption = 'Again'") << 11
        << kSave1 << "the setting 'Caption' is given twice";
    // The carriage return must neither count as a line of its own nor become a part of the value
    // before it.
    QTest::newRow("CR LF line ends") << inserted(8, "        Bogus = 1").replace("\n", "\r\n") << 9
                                     << kSave1 << "unknown setting 'Bogus' for class TMenuItem";

    QStringList deep = {"object Form32: TForm32"};
    QString path = "Form32";
    for (int depth = 2; depth <= 33; ++depth) {
        deep << QString("object L%1: TMenuItem").arg(depth);
        if (depth <= 32)
            path += QString(".L%1").arg(depth);
    }
    for (int depth = 1; depth <= 33; ++depth)
        deep << "end";
    QTest::newRow("components nested deeper than 32")
        << joined(deep) << 33 << path << "components nested deeper than 32";
}

void TestDefinitionReader::errors()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, path);
    QFETCH(QString, message);

    // Latin-1 so that the row that holds a lone byte keeps it.
    const QByteArray bytes = message.contains("UTF-8") ? text.toLatin1() : text.toUtf8();
    // QFAIL runs only if nothing was thrown. An exception of another type is not caught here and
    // so does not pass for the expected error.
    try {
        load(bytes.toStdString());
        QFAIL("no error");
    } catch (const EReadError& error) {
        const QString what = QString::fromStdString(error.what());
        QVERIFY2(what.startsWith("test.dfm, line "), qPrintable(what));
        if (line > 0)
            QVERIFY2(what.startsWith(QString("test.dfm, line %1").arg(line)), qPrintable(what));
        const QString where = path.isEmpty() ? QString(": ") : ", " + path + ": ";
        QVERIFY2(what.contains(where), qPrintable(what));
        QVERIFY2(what.endsWith(where + message), qPrintable(what));
        QCOMPARE(std::string(error.ClassName()), std::string("EReadError"));
    }
}

void TestDefinitionReader::strings_data()
{
    QTest::addColumn<QByteArray>("literal");
    QTest::addColumn<QString>("value");

    QTest::newRow("character code inside") << QByteArray("'Fran'#231'ais'") << "Français";
    // Inside a string a doubled quote stands for one. In the row for a single quote, the outer two
    // of the four delimit the string and the inner two give the quote.
    QTest::newRow("two quotes make one") << QByteArray("'It''s'") << "It's";
    QTest::newRow("empty") << QByteArray("''") << "";
    QTest::newRow("only a quote") << QByteArray("''''") << "'";
    // A string may consist of codes alone, with no quoted part around or between them.
    QTest::newRow("codes alone") << QByteArray("#65#66") << "AB";
    QTest::newRow("line break by code") << QByteArray("'a'#10'b'") << "a\nb";
    QTest::newRow("code above Latin-1") << QByteArray("#8364") << "€";
    // One code above 65535 gives one character, which takes four bytes in UTF-8 and two units in a
    // QString.
    QTest::newRow("code beyond the basic plane") << QByteArray("#128512") << "😀";
    QTest::newRow("UTF-8 as written") << QByteArray("'Espa\xC3\xB1ol'") << "Español";
    // The reader leaves ampersands alone, so a doubled one in a caption is still doubled in the
    // value.
    QTest::newRow("ampersands as written") << QByteArray("'Step 2 && 3'") << "Step 2 && 3";
}

void TestDefinitionReader::strings()
{
    QFETCH(QByteArray, literal);
    QFETCH(QString, value);

    // The class TX is made up. Reading does not depend on known classes, so the smallest component
    // will do.
    const Definition definition =
        ReadDefinition("object A: TX\n  S = " + literal.toStdString() + "\nend\n", "s.dfm");
    // The count comes first because the next line takes the element at index 0.
    QCOMPARE(definition.root->properties.size(), std::size_t(1));
    const DefinitionValue& read = definition.root->properties[0].value;
    QCOMPARE(read.kind, DefinitionValue::Kind::String);
    QCOMPARE(QString::fromStdString(read.text), value);
}

void TestDefinitionReader::valuesOfEveryKind()
{
    // The text also holds a blank line, hex digits in both letter cases, data spread over two
    // lines and a last end without a line break. All of them must be accepted.
    const std::string text = "object Form32: TForm32\n"
                             "  Left = -3\n"
                             "  Color = clBtnFace\n"
                             "  Font.Height = -11\n"
                             "  Font.Style = [fsBold, fsItalic]\n"
                             "  Empty = []\n"
                             "  Data = {\n"
                             "    0A1b\n"
                             "    FF}\n"
                             "\n"
                             "  object MainMenu1: TMainMenu\n"
                             "  end\n"
                             "end";
    const Definition definition = ReadDefinition(text, "kinds.dfm");
    QCOMPARE(definition.source, std::string("kinds.dfm"));
    const DefinitionNode& root = *definition.root;
    QCOMPARE(root.name, std::string("Form32"));
    QCOMPARE(root.className, std::string("TForm32"));
    QCOMPARE(root.Path(), std::string("Form32"));
    QCOMPARE(root.properties.size(), std::size_t(6));

    const auto& p = root.properties;
    QCOMPARE(p[0].value.kind, DefinitionValue::Kind::Integer);
    QCOMPARE(p[0].value.integer, std::int64_t(-3));
    QCOMPARE(p[1].value.kind, DefinitionValue::Kind::Identifier);
    QCOMPARE(p[1].value.text, std::string("clBtnFace"));
    // A dotted name is kept whole as one setting; no nested Font is built from it.
    QCOMPARE(p[2].name, std::string("Font.Height"));
    QCOMPARE(p[2].line, 4);
    QCOMPARE(p[3].value.kind, DefinitionValue::Kind::Set);
    QCOMPARE(p[3].value.items, (std::vector<std::string>{"fsBold", "fsItalic"}));
    QCOMPARE(p[4].value.kind, DefinitionValue::Kind::Set);
    // An empty set is still a set with no items, and not a missing value.
    QVERIFY(p[4].value.items.empty());
    QCOMPARE(p[5].value.kind, DefinitionValue::Kind::Binary);
    // 0A1b and FF come from separate lines and join into three bytes, with the white space between
    // them skipped.
    QCOMPARE(p[5].value.bytes.Copy(), (std::vector<std::uint8_t>{0x0A, 0x1B, 0xFF}));

    QCOMPARE(root.children.size(), std::size_t(1));
    const DefinitionNode& menu = *root.children[0];
    QCOMPARE(menu.line, 11);
    // The parent is compared by address, so it has to be the very node the definition holds and
    // not a copy.
    QCOMPARE(menu.parent, &root);
    QCOMPARE(menu.Path(), std::string("Form32.MainMenu1"));
}

void TestDefinitionReader::nestingUpToTheLimit()
{
    // The counterpart of the error row for nesting: exactly as many levels as allowed must still
    // be read. The constant is used here, while that row spells out 32 and 33, so a new limit has
    // to be entered there by hand.
    std::string text;
    for (int depth = 1; depth <= kMaxDefinitionDepth; ++depth)
        text += "object L" + std::to_string(depth) + ": TX\n";
    for (int depth = 1; depth <= kMaxDefinitionDepth; ++depth)
        text += "end\n";
    const Definition definition = ReadDefinition(text, "deep.dfm");
    // The root counts as 1, and each step down to a first child adds one. The loop stops at the
    // component without children, so the result is the full depth.
    int depth = 1;
    for (const DefinitionNode* node = definition.root.get(); !node->children.empty(); ++depth)
        node = node->children[0].get();
    QCOMPARE(depth, kMaxDefinitionDepth);
}

void TestDefinitionReader::loaderAppliesSettings()
{
    const std::string text = "object Form32: TForm32\n"
                             "  object MainMenu1: TMainMenu\n"
                             "    AutoHotkeys = maManual\n"
                             "    AutoLineReduction = maManual\n"
                             "    Images = MenuImages\n"
                             "    Left = 8\n"
                             "    Top = 8\n"
                             "    object Menu1: TMenuItem\n"
                             "      Tag = -1\n"
                             "      Caption = 'Menu Level'\n"
                             "      HelpContext = 1410\n"
                             "      AutoLineReduction = maAutomatic\n"
                             "      object Full1: TMenuItem\n"
                             "        AutoCheck = True\n"
                             "        Caption = 'Full mode'\n"
                             "        Checked = True\n"
                             "        GroupIndex = 48\n"
                             "        RadioItem = True\n"
                             "        Hint = '-1'\n"
                             "        ImageIndex = 3\n"
                             "        ShortCut = 16460\n"
                             "      end\n"
                             "      object Basic1: TMenuItem\n"
                             "        AutoHotkeys = maParent\n"
                             "        Caption = 'Simple mode'\n"
                             "        Enabled = False\n"
                             "        Visible = False\n"
                             "        GroupIndex = 48\n"
                             "        RadioItem = True\n"
                             "      end\n"
                             "    end\n"
                             "  end\n"
                             "end\n";
    const Definition definition = ReadDefinition(text, "load.dfm");
    TMainMenu menu;
    // The return value is the name given under Images. The text has no component of that name, so
    // the loader passes the name on without looking for it.
    QCOMPARE(LoadMainMenu(definition, *definition.root->children[0], menu),
             std::string("MenuImages"));
    QCOMPARE(menu.AutoHotkeys(), TMenuAutoFlag::maManual);
    QCOMPARE(menu.AutoLineReduction(), TMenuAutoFlag::maManual);
    QCOMPARE(menu.Items().Count(), 1);

    const TMenuItem& level = menu.Items().Items(0);
    QCOMPARE(level.Name(), std::string("Menu1"));
    QCOMPARE(level.Caption(), std::string("Menu Level"));
    QCOMPARE(level.Tag(), -1);
    QCOMPARE(level.HelpContext(), 1410);
    // The item's own value wins over the maManual of the menu above it.
    QCOMPARE(level.AutoLineReduction(), TMenuAutoFlag::maAutomatic);
    QCOMPARE(level.Count(), 2);

    const TMenuItem& full = level.Items(0);
    QVERIFY(full.AutoCheck());
    QVERIFY(full.Checked());
    QVERIFY(full.RadioItem());
    QCOMPARE(full.GroupIndex(), std::uint8_t(48));
    QCOMPARE(full.Hint(), std::string("-1"));
    QCOMPARE(full.ImageIndex(), 3);
    QCOMPARE(full.ShortCut(), TShortCut(16460));
    // level is a reference into the loaded menu, so equal addresses show that the item is linked
    // to the real parent.
    QCOMPARE(full.Parent(), &level);

    const TMenuItem& basic = level.Items(1);
    QCOMPARE(basic.Name(), std::string("Basic1"));
    QVERIFY(!basic.Enabled());
    QVERIFY(!basic.Visible());
    // Basic1 says nothing of Checked or ImageIndex. These lines pin the defaults, False and -1 for
    // no image, and show that nothing carries over from Full1, which sets both.
    QVERIFY(!basic.Checked());
    QCOMPARE(basic.ImageIndex(), -1);
    QCOMPARE(basic.AutoHotkeys(), TMenuAutoFlag::maParent);
    // maParent is stored as written and resolved only on asking. Menu1 sets no AutoHotkeys either,
    // so the search goes on up to the main menu and finds maManual.
    QCOMPARE(basic.EffectiveAutoHotkeys(), TMenuAutoFlag::maManual);
}

void TestDefinitionReader::overlayErrors_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<QString>("message");

    const QString head = "inherited Form32: TForm32\n  inherited MainMenu1: TMainMenu\n";
    const QString tail = "  end\nend\n";
    const QString base = joined(kBase);
    // The error names the overlay and its line, though the other component of that name is in the
    // base.
    QTest::newRow("added component named like one of the base")
        << base << head + "    object save1: TMenuItem\n    end\n" + tail
        << "test.dfm.inherited, line 3, Form32.MainMenu1.save1: "
           "a component named 'save1' exists already";
    // The clash lies one level deeper, inside a component that is itself new, so names have to be
    // checked through the whole added subtree.
    QTest::newRow("name of the base below an added component")
        << base << head +
               "    object Tools1: TMenuItem\n      object SAVE1: TMenuItem\n      end\n"
               "    end\n" +
               tail
        << "test.dfm.inherited, line 4, Form32.MainMenu1.Tools1.SAVE1: "
           "a component named 'SAVE1' exists already";
    // Opening a component that does not exist is an error; the overlay does not quietly create it.
    QTest::newRow("amending what the base does not have")
        << base << head + "    inherited Edit1: TMenuItem\n    end\n" + tail
        << "test.dfm.inherited, line 3, Form32.MainMenu1.Edit1: "
           "the base has no component named 'Edit1'";
    // Every name of the base counts, not only those below the component amended.
    QTest::newRow("added in an amended component, named like one in a sibling's subtree")
        << inserted(11, "    object Edit1: TMenuItem\n      object Copy1: TMenuItem\n      end\n"
                        "    end")
        << head + "    inherited File1: TMenuItem\n      object COPY1: TMenuItem\n      end\n"
                  "    end\n" + tail
        << "test.dfm.inherited, line 4, Form32.MainMenu1.File1.COPY1: "
           "a component named 'COPY1' exists already";
}

void TestDefinitionReader::overlayErrors()
{
    QFETCH(QString, base);
    QFETCH(QString, overlay);
    QFETCH(QString, message);

    // The base is read outside the try block, so an error in it fails the test and cannot be taken
    // for the overlay's. ApplyOverlay changes this definition in place, so each row reads a fresh
    // one.
    Definition definition = ReadDefinition(base.toStdString(), "test.dfm");
    try {
        ApplyOverlay(definition, overlay.toStdString(), "test.dfm.inherited");
        QFAIL("no error");
    } catch (const EReadError& error) {
        // Unlike in errors(), the whole message is compared, with file, line, path and text, so a
        // row has to spell all of it out.
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
}

QTEST_APPLESS_MAIN(TestDefinitionReader)
#include "tst_definitionreader.moc"
