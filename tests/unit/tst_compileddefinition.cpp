// The compiled form of a window definition: it gives back the tree that the text gives, it is
// read as strictly as the text (a damaged form is an error, never a crash), and the menu loaded
// from it in one pass is the menu loaded from the tree, errors included.
#include "compiled_definition_support.h"
#include "definition_compiled.h"
#include "definition_reader.h"
#include "errors.h"
#include "real_definition.h"

#include <QtTest>
#include <fstream>
#include <sstream>

using namespace menu;
using compiled_support::FirstDifference;
using compiled_support::FirstRecordDifference;

namespace {

// Reads the file in binary mode, so its line ends arrive unchanged. A file that cannot be opened
// gives an empty string rather than an error here; the reader is then the one to meet it.
std::string imageOverlayText()
{
    std::ifstream file(BENCH_IMAGE_OVERLAY_FILE, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every kind of value, in a small window.
const std::string kEveryKind = R"(object Form32: TForm32
  Caption = 'Fran'#231'ais ''quoted'''
  ClientHeight = -2147483648
  ClientWidth = 9223372036854775807
  Font.Style = [fsBold, fsItalic]
  Color = clBtnFace
  Data = {00FF7F80}
  Empty = {}
  Menu = MainMenu1
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
      Bitmap = {file 'key.bmp'}
      object New1: TMenuItem
        Caption = 'New'
        ShortCut = 16462
      end
    end
  end
end
)";

// Bytes of a compiled form, written by hand for the damaged ones.
class Form {
public:
    // Every form begins with the signature, so the rows that use this class damage what comes
    // after it.
    Form() { bytes_.append(kCompiledDefinitionSignature); }
    // Keeps the low eight bits of b and returns the form itself, so that calls can be chained in
    // the order of the bytes.
    Form& byte(int b)
    {
        bytes_ += static_cast<char>(b);
        return *this;
    }
    // Writes seven bits per byte, lowest first, with the high bit set while more bytes follow. For
    // example 1000 becomes 0xE8 0x07, and 0 is still one byte.
    Form& number(std::uint64_t n)
    {
        for (; n >= 0x80; n >>= 7)
            bytes_ += static_cast<char>((n & 0x7F) | 0x80);
        return byte(static_cast<int>(n));
    }
    // The length is counted in bytes, not characters, and no terminator follows the text.
    Form& text(std::string_view s)
    {
        number(s.size());
        bytes_.append(s);
        return *this;
    }
    // An object's header and its count of settings.
    Form& object(std::string_view name, std::string_view className, std::size_t settings)
    {
        // The 1 is the kind for a plain object, and number(1) is its source line. The caller must
        // then add the promised settings, each as name, line, kind and value, and after them the
        // number of child components, even when that is 0.
        return byte(1).text(name).text(className).number(1).number(settings);
    }
    std::string bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Goes through the tree: the text is read first and the tree is then compiled, so an error in the
// text is thrown from here.
std::string compiled(const std::string& text, const DefinitionFiles& files = RealDefinitionFiles())
{
    return CompileDefinition(ReadDefinition(text, "test.dfm", files));
}

} // namespace

// The tests compare two routes to the same result: text to tree against text to compiled form to
// tree, and a menu loaded from a tree against one loaded straight from the compiled bytes. The
// comparing helpers return an empty string for equal inputs and otherwise a description, so a
// failed comparison shows where the two part. Hand-written bytes from Form cover what the compiler
// of definitions would not write.
class TestCompiledDefinition : public QObject {
    Q_OBJECT
private slots:
    void givesBackTheTree_data();
    void givesBackTheTree();
    void overlayInEitherForm();
    void damaged_data();
    void damaged();
    void everyCutAndFlipIsAnErrorOrATree();
    void onePassBuildsTheSameMenu();
    void onePassErrors_data();
    void onePassErrors();
    void onePassFindsRepeatedNames();
};

void TestCompiledDefinition::givesBackTheTree_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("overlay");
    QTest::newRow("the real definition") << QString::fromStdString(RealDefinitionText()) << false;
    QTest::newRow("iconbench's image list") << QString::fromStdString(imageOverlayText()) << true;
    QTest::newRow("every kind of value") << QString::fromStdString(kEveryKind) << false;
    std::string deep = "object Form32: TForm32\n";
    // Starts at 2 because Form32 is itself the first level; the loop of "end" lines starts at 1 to
    // close Form32 as well. Together they reach the limit exactly, the counterpart of the row in
    // damaged_data that goes one level past it.
    for (int depth = 2; depth <= kMaxDefinitionDepth; ++depth)
        deep += "object C" + std::to_string(depth) + ": TMenuItem\n";
    for (int depth = 1; depth <= kMaxDefinitionDepth; ++depth)
        deep += "end\n";
    QTest::newRow("nested to the limit") << QString::fromStdString(deep) << false;
}

void TestCompiledDefinition::givesBackTheTree()
{
    QFETCH(QString, text);
    QFETCH(bool, overlay);
    const DefinitionFiles files = RealDefinitionFiles();
    // An overlay starts with 'inherited' and a base definition with 'object', and each reader
    // refuses the other's start, so the row has to say which one to use.
    const Definition fromText = overlay
                                    ? ReadOverlayDefinition(text.toStdString(), "test.dfm", files)
                                    : ReadDefinition(text.toStdString(), "test.dfm", files);
    const std::string form = CompileDefinition(fromText);
    QVERIFY(IsCompiledDefinition(form));
    // Sizes are compared in bytes, hence toUtf8(): the QString's own size would count UTF-16
    // units.
    QVERIFY(form.size() < static_cast<std::size_t>(text.toUtf8().size()));
    const Definition fromForm = overlay ? ReadOverlayDefinition(form, "test.dfm", files)
                                        : ReadDefinition(form, "test.dfm", files);
    QCOMPARE(FirstDifference(*fromText.root, *fromForm.root), std::string());
    // A file stays a name, read again from `files` when the form is read.
    QCOMPARE(CompileDefinition(fromForm), form);
}

void TestCompiledDefinition::overlayInEitherForm()
{
    const DefinitionFiles files = RealDefinitionFiles();
    const std::string overlay = imageOverlayText();
    Definition withText = ReadDefinition(RealDefinitionText(), "form32.dfm", files);
    ApplyOverlay(withText, overlay, "overlay", files);
    // Here both the base and the overlay are in compiled form, while above both are text; the two
    // merged trees must not differ.
    Definition withForm = ReadDefinition(compiled(RealDefinitionText()), "form32.dfm", files);
    ApplyOverlay(withForm, CompileDefinition(ReadOverlayDefinition(overlay, "overlay", files)),
                 "overlay", files);
    QCOMPARE(FirstDifference(*withText.root, *withForm.root), std::string());
    // Guards against an empty success: if neither overlay had been applied, the two trees would
    // still be equal. The overlay's own component is expected as the last child of the root.
    QCOMPARE(withForm.root->children.back()->name, std::string("MenuImages"));
}

void TestCompiledDefinition::damaged_data()
{
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<bool>("overlay");
    QTest::addColumn<QString>("error");
    const auto row = [](const char* name, const Form& form, const char* error,
                        bool overlay = false) {
        const std::string bytes = form.bytes();
        // The size is passed because the forms contain zero bytes, at which a plain C string would
        // end. QByteArray copies the data, so the local string may go out of scope.
        QTest::newRow(name) << QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))
                            << overlay << QString(error);
    };
    row("nothing after the signature", Form(), "ends early");
    // The object is complete up to its settings, but the number of its children, which must follow
    // even when it is 0, is absent.
    row("no component count", Form().object("Form32", "TForm32", 0), "ends early");
    row("a component of no kind", Form().byte(7), "expected a component");
    // Kind 2 marks an inherited component, which a base definition may not start with; the next
    // row is the reverse case, an overlay that starts with kind 1.
    row("inherited in a base", Form().byte(2).text("Form32").text("TForm32").number(1).number(0)
                                   .number(0), "expected a component");
    row("an overlay that starts with object", Form().object("Form32", "TForm32", 0).number(0),
        "an overlay starts with 'inherited'", true);
    row("an empty name", Form().object("", "TForm32", 0).number(0), "a name that is empty");
    // The name claims 1000 bytes and none follow. The claim is refused as too large for the data,
    // with a message of its own rather than "ends early".
    row("a length past the end", Form().byte(1).number(1000),
        "a count larger than the compiled definition");
    // Ten groups of seven bits are enough for any 64-bit number. Here ten bytes ask for a
    // continuation and an eleventh follows, so the reader has to stop by count and not just at a
    // byte without the high bit.
    row("a number of eleven bytes",
        Form().object("Form32", "TForm32", 1).text("Tag").number(1).byte(1)
            .byte(0xFF).byte(0xFF).byte(0xFF).byte(0xFF).byte(0xFF).byte(0xFF).byte(0xFF)
            .byte(0xFF).byte(0xFF).byte(0x7F).number(0),
        "a number out of range");
    row("a line number out of range",
        Form().byte(1).text("Form32").text("TForm32").number(1ull << 40).number(0).number(0),
        "a line number out of range");
    row("an unknown kind of value",
        Form().object("Form32", "TForm32", 1).text("Tag").number(2).byte(9).number(0),
        "an unknown kind of value");
    // 0xC3 opens a two-byte character, but '(' cannot be its second byte. The stated length is
    // right, so only the check of the encoding can find this.
    row("a text that is not UTF-8",
        Form().object("Form32", "TForm32", 1).text("Caption").number(2).byte(2).text("\xC3(")
            .number(0),
        "not valid UTF-8");
    row("a setting given twice, letter case aside",
        Form().object("Form32", "TForm32", 2).text("Tag").number(2).byte(1).number(2)
            .text("TAG").number(3).byte(1).number(4).number(0),
        "the setting 'TAG' is given twice");
    row("a component name given twice",
        Form().object("Form32", "TForm32", 0).number(2).object("File1", "TMenuItem", 0).number(0)
            .object("FILE1", "TMenuItem", 0).number(0),
        "Form32.FILE1: a component named 'FILE1' exists already");
    // Kind 6 stores only a file's name; the contents are looked up while the form is read, so a
    // file that is absent stops the reading.
    row("a file that is not there",
        Form().object("Form32", "TForm32", 1).text("Bitmap").number(2).byte(6).text("none.bmp")
            .number(0),
        "the file 'none.bmp' is not there");
    // The root is complete with its 0 children, so even a single zero byte after it is an error.
    row("bytes after the root", Form().object("Form32", "TForm32", 0).number(0).byte(0),
        "bytes after the last component");
    Form deep;
    // Every level promises one child and the deepest has none, so the bytes also end too soon. The
    // depth must be checked before the missing child is read, or the message would be "ends
    // early".
    for (int depth = 1; depth <= kMaxDefinitionDepth + 1; ++depth)
        deep.object("C" + std::to_string(depth), "TMenuItem", 0).number(1);
    row("nested past the limit", deep, "nested deeper than 32");
}

void TestCompiledDefinition::damaged()
{
    QFETCH(QByteArray, form);
    QFETCH(bool, overlay);
    QFETCH(QString, error);
    const std::string_view bytes(form.constData(), static_cast<std::size_t>(form.size()));
    try {
        if (overlay)
            ReadOverlayDefinition(bytes, "test.dfm", RealDefinitionFiles());
        else
            ReadDefinition(bytes, "test.dfm", RealDefinitionFiles());
        // Reached only when no reader threw; QFAIL records the failure and leaves the test.
        QFAIL("read without an error");
    } catch (const EReadError& e) {
        const QString message = QString::fromUtf8(e.what());
        // A compiled form has no text lines to point at while it is being decoded, so its errors
        // give the byte position. The prefix also proves that the bytes were read as a compiled
        // form and not as text.
        QVERIFY2(message.startsWith("test.dfm, compiled, byte "), qPrintable(message));
        QVERIFY2(message.contains(error), qPrintable(message));
    }
}

// A truncated or bit-damaged form is either an EReadError or a tree that compiles to itself:
// never a crash, a hang or another exception (the sanitized build checks the memory).
void TestCompiledDefinition::everyCutAndFlipIsAnErrorOrATree()
{
    const std::string form = compiled(kEveryKind);
    int errors = 0;
    // A form that can be read is compiled and read again, and the names of the two roots are
    // compared. An exception other than EReadError is not caught here, so it fails the test.
    // QCOMPARE returns from the lambda alone, and the remaining attempts still run.
    const auto attempt = [&](const std::string& bytes) {
        try {
            const Definition read = ReadDefinition(bytes, "test.dfm", RealDefinitionFiles());
            QCOMPARE(ReadDefinition(CompileDefinition(read), "test.dfm", RealDefinitionFiles())
                         .root->name,
                     read.root->name);
        } catch (const EReadError&) {
            ++errors;
        }
    };
    // Cuts run from the bare signature to one byte short of the whole form.
    for (std::size_t size = kCompiledDefinitionSignature.size(); size < form.size(); ++size)
        attempt(form.substr(0, size));
    // Every cut must be an error, because the counts promise more than is left. With n bytes after
    // the signature there are n cuts, from 0 to n - 1 bytes kept.
    QCOMPARE(errors, static_cast<int>(form.size() - kCompiledDefinitionSignature.size()));
    // The errors are not counted here, since a flipped byte can still give a valid tree, such as
    // one with another letter in a caption. Bit 0x01 changes a value slightly; bit 0x80 makes a
    // one-byte number ask for a continuation, or an ASCII letter invalid UTF-8. The signature is
    // left whole because it marks the bytes as compiled.
    for (std::size_t at = kCompiledDefinitionSignature.size(); at < form.size(); ++at)
        for (const int bit : {0x01, 0x80}) {
            std::string flipped = form;
            flipped[at] = static_cast<char>(flipped[at] ^ bit);
            attempt(flipped);
        }
}

void TestCompiledDefinition::onePassBuildsTheSameMenu()
{
    const DefinitionFiles files = RealDefinitionFiles();
    const Definition tree = ReadDefinition(RealDefinitionText(), "form32.dfm", files);
    const auto fromTree = compiled_support::LoadMainMenusFromTree(tree);
    const auto onePass =
        compiled_support::LoadMainMenusOnePass(CompileDefinition(tree), "form32.dfm", files);
    QCOMPARE(onePass.size(), std::size_t(1));
    QCOMPARE(fromTree.size(), std::size_t(1));
    QCOMPARE(FirstRecordDifference(fromTree[0]->Items(), onePass[0]->Items()), std::string());
    int records = 0;
    ForEachItem(onePass[0]->Items(), [&](TMenuItem&) { ++records; });
    // The count proves that the comparison above covered a full menu and not two empty ones. It
    // belongs to the real definition and changes when records are added there or removed.
    QCOMPARE(records, 328);
}

// Errors of the loader, found in one pass, are the tree's: same words, same line, same path.
void TestCompiledDefinition::onePassErrors_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("error");
    QTest::newRow("an unknown setting")
        << "    object File1: TMenuItem\n      Colour = 1\n    end\n"
        << "test.dfm, line 5, Form32.MainMenu1.File1: unknown setting 'Colour' for class TMenuItem";
    // 65536 is one more than 16 bits can hold. The path has to reach down to New1, the record
    // being loaded, and not stop at its parent.
    QTest::newRow("a value out of range")
        << "    object File1: TMenuItem\n      object New1: TMenuItem\n        ShortCut = 65536\n"
           "      end\n    end\n"
        << "line 6, Form32.MainMenu1.File1.New1:";
    QTest::newRow("a component of another class")
        << "    object File1: TMenuItem\n    end\n    object Form2: TForm32\n    end\n"
        << "line 6, Form32.MainMenu1.Form2: a menu holds TMenuItem components, not TForm32";
    // This row loads without an error. B1 gives no group index of its own but follows A1 with 2,
    // so it ends up with 2, and the text looked for is part of the list of records that the test
    // builds.
    QTest::newRow("group indexes raised as records are added")
        << "    object File1: TMenuItem\n      object A1: TMenuItem\n        GroupIndex = 2\n"
           "      end\n      object B1: TMenuItem\n        RadioItem = True\n      end\n    end\n"
        << "B1:2";
    QTest::newRow("a value of the wrong kind")
        << "    object File1: TMenuItem\n      Checked = 'yes'\n    end\n"
        << "line 5, Form32.MainMenu1.File1:";
}

void TestCompiledDefinition::onePassErrors()
{
    QFETCH(QString, items);
    QFETCH(QString, error);
    const std::string text = "object Form32: TForm32\n  Menu = MainMenu1\n  object MainMenu1: "
                             "TMainMenu\n" +
                             items.toStdString() + "  end\nend\n";
    const DefinitionFiles files = RealDefinitionFiles();
    // Outside the lambda that catches errors, so the definition itself must be readable; the
    // faults in the rows are ones that only the loader finds.
    const Definition tree = ReadDefinition(text, "test.dfm", files);
    // Turns either result into one string: the error's message, or "loaded" and each record's name
    // and group index. One comparison then covers both, including the case where one way loads and
    // the other fails.
    const auto outcome = [](const auto& load) -> std::string {
        try {
            const auto menus = load();
            std::string shape;
            ForEachItem(menus.at(0)->Items(), [&](TMenuItem& item) {
                shape += item.Name() + ":" + std::to_string(item.GroupIndex()) + " ";
            });
            return "loaded " + shape;
        } catch (const Exception& e) {
            return e.what();
        }
    };
    const std::string fromTree = outcome([&] { return compiled_support::LoadMainMenusFromTree(tree); });
    const std::string onePass = outcome([&] {
        // The compiled form carries the source line of each component and setting, which lets this
        // way name the same line as the tree.
        return compiled_support::LoadMainMenusOnePass(CompileDefinition(tree), "test.dfm", files);
    });
    // Equality alone would also hold for two equally wrong results, so the next check looks for
    // the expected words.
    QCOMPARE(onePass, fromTree);
    QVERIFY2(QString::fromStdString(fromTree).contains(error), fromTree.c_str());
}

// The one pass reuses a node for each sibling: a name met before must still be known when its
// node holds another one.
void TestCompiledDefinition::onePassFindsRepeatedNames()
{
    // New1's node is used again for Cut1 before the title NEW1 comes.
    const std::string form = Form()
                                 .object("Form32", "TForm32", 0).number(1)
                                 .object("MainMenu1", "TMainMenu", 0).number(3)
                                 .object("File1", "TMenuItem", 0).number(1)
                                 .object("New1", "TMenuItem", 0).number(0)
                                 .object("Edit1", "TMenuItem", 0).number(1)
                                 .object("Cut1", "TMenuItem", 0).number(0)
                                 .object("NEW1", "TMenuItem", 0).number(0)
                                 .bytes();
    try {
        // The hand-written bytes go straight to the loader. ReadDefinition, which finds repeated
        // names itself, is not called, so the one pass has to notice that NEW1 repeats New1 in
        // another menu.
        compiled_support::LoadMainMenusOnePass(form, "test.dfm", RealDefinitionFiles());
        QFAIL("loaded a repeated name");
    } catch (const EReadError& e) {
        QVERIFY2(QString(e.what()).endsWith(
                     "Form32.MainMenu1.NEW1: a component named 'NEW1' exists already"),
                 e.what());
    }
}

QTEST_APPLESS_MAIN(TestCompiledDefinition)
#include "tst_compileddefinition.moc"
