// The definition check on small broken definitions, one broken rule each, the menucheck tool's
// exit status and report on a broken fixture, a missing file and the real definition, and its
// --load mode, which stops the build exactly when a program could not load its definition.
#include "menu/definition_check.h"

#include <QtTest>

using namespace menu;

namespace {

// A window with one main menu holding `records`.
QByteArray definitionWith(const QByteArray& records)
{
    // The records go in between the menu's header and its end, so they must be balanced and finish
    // with a line break. Paths in the reports then start with Form32.MainMenu1.
    return "object Form32: TForm32\n"
           "  object MainMenu1: TMainMenu\n" +
           records +
           "  end\n"
           "end\n";
}

// The two records with the same code are in different menus, so the check has to compare codes
// across the whole main menu and not only among neighbours. Three tables share this text.
const QByteArray kDuplicateShortCut = R"(
    object File1: TMenuItem
      Caption = 'Project'
      object Save1: TMenuItem
        Caption = 'Save'
        ShortCut = 16467
      end
    end
    object Edit1: TMenuItem
      Caption = 'Document'
      object Keep1: TMenuItem
        Caption = 'Keep'
        ShortCut = 16467
      end
    end
)";

QByteArray fileText(const QString& path)
{
    // A file that cannot be opened gives an empty array, just as an empty file does.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The fixtures' image list has as many images as the bench's.
constexpr int kListSize = 190;

// The first pair of slots calls CheckDefinition directly. The other two pairs start the menucheck
// program as a process and judge it by its exit code and its output, so they need the built binary
// and the real definition and generated files that the BENCH_ macros name.
class TestDefinitionCheck : public QObject {
    Q_OBJECT

private slots:
    void brokenRule_data();
    void brokenRule();
    void menucheckExitStatus_data();
    void menucheckExitStatus();
    void loadAsProgram_data();
    void loadAsProgram();
};

void TestDefinitionCheck::brokenRule_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("problem"); // a part of the one problem reported; empty: none

    // The second of the two records is the one reported, in its own spelling, since the first was
    // fine when it was read.
    QTest::newRow("names not unique, letter case ignored") << QByteArray(R"(
    object File1: TMenuItem
      Caption = 'Project'
      object Open1: TMenuItem
        Caption = 'Open...'
      end
      object OPEN1: TMenuItem
        Caption = 'Open again...'
      end
    end
)") << "MainMenu1.File1.OPEN1: a component named 'OPEN1' exists already";

    // Group indexes may stay equal or rise from one entry to the next within a submenu. Here 47
    // follows 48, and the message names both the entry that falls and the one before it.
    QTest::newRow("group index falls within a menu") << QByteArray(R"(
    object Menu1: TMenuItem
      Caption = 'Menu Level'
      object Full1: TMenuItem
        Caption = 'Full mode'
        GroupIndex = 48
      end
      object Basic1: TMenuItem
        Caption = 'Simple mode'
        GroupIndex = 47
      end
    end
)") << "MainMenu1.Menu1.Basic1: GroupIndex 47 is less than that of Full1";

    // Equal group indexes are allowed, and so is one checked entry. Only the second check in group
    // 48 breaks the rule, so the report names Basic1 and not Full1.
    QTest::newRow("two checked entries in one radio group") << QByteArray(R"(
    object Menu1: TMenuItem
      Caption = 'Menu Level'
      object Full1: TMenuItem
        Caption = 'Full mode'
        Checked = True
        GroupIndex = 48
        RadioItem = True
      end
      object Basic1: TMenuItem
        Caption = 'Simple mode'
        Checked = True
        GroupIndex = 48
        RadioItem = True
      end
    end
)") << "MainMenu1.Menu1.Basic1: a second checked entry in radio group 48";

    QTest::newRow("one shortcut code on two records")
        << kDuplicateShortCut << "MainMenu1.Edit1.Keep1: shortcut code 16467";

    // A list of 190 images has the indexes 0 to 189, so 190 is the first one past the end.
    QTest::newRow("image index 190, past the list") << QByteArray(R"(
    object File1: TMenuItem
      Caption = 'Project'
      object Pic1: TMenuItem
        Caption = 'Picture'
        ImageIndex = 190
      end
    end
)") << "MainMenu1.File1.Pic1: image index 190";

    // Among negative numbers only -1 stands for no image, so a check for "below zero" alone would
    // not do.
    QTest::newRow("image index -2") << QByteArray(R"(
    object File1: TMenuItem
      Caption = 'Project'
      object Pic1: TMenuItem
        Caption = 'Picture'
        ImageIndex = -2
      end
    end
)") << "MainMenu1.File1.Pic1: image index -2";

    // A text that cannot be parsed comes back as a problem in the report like the others, not as
    // an exception that reaches the caller.
    QTest::newRow("unreadable definition") << QByteArray(R"(
    object File1: TMenuItem
      Caption = 'Project'
      object Broken1: TMenuItem
        Caption 'Broken'
      end
    end
)") << "MainMenu1.File1.Broken1: expected '=' after 'Caption'";

    // Radio groups never reach beyond their submenu; the list ends at 189; -1 is none.
    QTest::newRow("same group in two submenus, images at the ends") << QByteArray(R"(
    object Textviewmode1: TMenuItem
      Caption = 'Text View'
      object Draftmode1: TMenuItem
        Caption = 'Draft mode'
        Checked = True
        GroupIndex = 1
        RadioItem = True
        ImageIndex = 189
      end
    end
    object Highlightcodedtext1: TMenuItem
      Caption = 'Coded text'
      object CodeView0: TMenuItem
        Caption = 'Normal'
        Checked = True
        GroupIndex = 1
        RadioItem = True
        ImageIndex = -1
      end
      object N33: TMenuItem
        Caption = '-'
        GroupIndex = 2
      end
    end
)") << QString();
}

void TestDefinitionCheck::brokenRule()
{
    QFETCH(QByteArray, records);
    QFETCH(QString, problem);

    const DefinitionReport report =
        CheckDefinition(definitionWith(records).toStdString(), "fixture.dfm", kListSize);
    // A row without a problem wants an empty list. The return is needed because the lines below
    // read the first entry.
    if (problem.isEmpty()) {
        QCOMPARE(report.problems, std::vector<std::string>{});
        return;
    }
    // Exactly one problem is wanted, so a fixture that also breaks a second rule fails here.
    // QCOMPARE leaves the function on failure, which keeps the index below within the list.
    QCOMPARE(int(report.problems.size()), 1);
    QVERIFY2(QString::fromStdString(report.problems[0]).contains(problem),
             report.problems[0].c_str());
}

// The exit code separates three results: 0 for a definition without problems, 1 for one with
// problems, a syntax error included, and 2 for a file that cannot be read.
void TestDefinitionCheck::menucheckExitStatus_data()
{
    QTest::addColumn<QByteArray>("text"); // written to a file; empty: no file at all
    QTest::addColumn<QString>("file");    // a path instead of the text, if given
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    QTest::newRow("broken rule") << definitionWith(kDuplicateShortCut) << QString() << 1
                                 << "problem: Form32.MainMenu1.Edit1.Keep1: shortcut code 16467";
    // The colon after Form32 is missing. The tool is given the fixture's full path, yet the report
    // is expected to name it without the directory.
    QTest::newRow("syntax error") << QByteArray("object Form32 TForm32\nend\n") << QString() << 1
                                  << "problem: fixture.dfm, line 1";
    // Each text contains the empty string, so this row checks only the exit code.
    QTest::newRow("missing file") << QByteArray() << "/nonexistent/form32.dfm" << 2 << QString();
    QTest::newRow("real definition")
        << QByteArray() << BENCH_DEFINITION_FILE << 0 << "problems: none";
}

void TestDefinitionCheck::menucheckExitStatus()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, file);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An empty path means that the row brings its own text. The file object lives only inside this
    // block, so it is flushed and closed before the tool opens the file.
    if (file.isEmpty()) {
        file = dir.filePath("fixture.dfm");
        QFile fixture(file);
        QVERIFY(fixture.open(QIODevice::WriteOnly));
        fixture.write(text);
    }

    QProcess check;
    // The arguments go to the program as a list, without a shell, so a path with spaces arrives
    // whole.
    check.start(MENUCHECK_BINARY, {file});
    // This also fails if the program could not be started at all, not only after ten seconds.
    QVERIFY(check.waitForFinished(10000));
    // After a crash the exit code means nothing, so a normal end is made sure of first.
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(check.readAllStandardOutput());
    // The output is compared before the exit code, so that a failing row prints what the tool
    // said.
    QVERIFY2(out.contains(output), qPrintable(out));
    QCOMPARE(check.exitCode(), exitCode);
}

void TestDefinitionCheck::loadAsProgram_data()
{
    QTest::addColumn<QByteArray>("text");   // the definition; empty: the real one
    QTest::addColumn<bool>("addition");     // iconbench's addition carried
    QTest::addColumn<QStringList>("files"); // the generated files carried
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error"); // the end of standard error; empty: nothing written

    // iconbench's addition needs menuimages.il as well, so its rows carry the longer list, and the
    // row that leaves that file out uses the short one.
    const QStringList plain{"key.bmp", "expandall.bmp", "collapseall.bmp", "MAINICON.ico"};
    const QStringList icons = plain + QStringList{"menuimages.il"};
    QTest::newRow("iconbench's resources") << QByteArray() << true << icons << 0 << QString();
    QByteArray misspelled = fileText(BENCH_DEFINITION_FILE);
    misspelled.replace(misspelled.indexOf("Visible = False"), 7, "Visibel");
    QTest::newRow("a misspelled setting")
        << misspelled << false << plain << 1
        << "fixture.dfm, line 37, Form32.MainMenu1.File1.Reopenproject1.MRU1: unknown setting "
           "'Visibel' for class TMenuItem";
    // Found by the figures' check, no obstacle to loading.
    QTest::newRow("a broken rule alone")
        << "object Form32: TForm32\n  Menu = MainMenu1\n  object MainMenu1: TMainMenu\n" +
               kDuplicateShortCut + "  end\nend\n"
        << false << plain << 0 << QString();
    // The error names the addition's own file and line, not those of the definition it amends.
    QTest::newRow("the addition without the image list")
        << QByteArray() << true << plain << 1
        << "menuimages.dfm, line 8, Form32.MenuImages: the file 'menuimages.il' is not there";
    // A resource that is missing from the disk ends in exit code 2, unlike the row above, where a
    // file the definition asks for was never passed and the code is 1.
    QTest::newRow("a resource that cannot be read")
        << QByteArray() << false << QStringList{"nonexistent.bmp"} << 2 << QString();
}

void TestDefinitionCheck::loadAsProgram()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, addition);
    QFETCH(QStringList, files);
    QFETCH(int, exitCode);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString definition = BENCH_DEFINITION_FILE;
    if (!text.isEmpty()) {
        definition = dir.filePath("fixture.dfm");
        QFile fixture(definition);
        QVERIFY(fixture.open(QIODevice::WriteOnly));
        fixture.write(text);
    }
    // Each resource is passed as name=path. The definition goes under the window's class name, and
    // the addition under the same name with ".inherited" behind it.
    QStringList arguments{"--load", "TFORM32", "--resource", "TFORM32=" + definition};
    if (addition)
        arguments << "--resource" << QStringLiteral("TFORM32.inherited=" BENCH_IMAGE_OVERLAY_FILE);
    // The adjacent literals join before the plus signs apply, so "key.bmp" becomes
    // key.bmp=<directory>/key.bmp.
    for (const QString& file : files)
        arguments << "--resource" << file + "=" BENCH_GENERATED_DIR "/" + file;
    // The stamp of an earlier build: a definition that no longer loads must not leave it.
    const QString stamp = dir.filePath("loads.stamp");
    QVERIFY(QFile(stamp).open(QIODevice::WriteOnly));
    arguments << "--stamp" << stamp;

    QProcess check;
    check.start(MENUCHECK_BINARY, arguments);
    QVERIFY(check.waitForFinished(10000));
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    // Trimming drops the final line break, without which endsWith below could not match.
    const QString errors = QString::fromUtf8(check.readAllStandardError()).trimmed();
    QCOMPARE(check.exitCode(), exitCode);
    // With exit code 2 the wording is left open. Otherwise a row without an expected error demands
    // silence, so even a warning on standard error fails it.
    if (exitCode != 2)
        QVERIFY2(error.isEmpty() ? errors.isEmpty() : errors.endsWith(error), qPrintable(errors));
    // The stamp existed before the run, so the rows with exit codes 1 and 2 pass only if the tool
    // removed it.
    QCOMPARE(QFile::exists(stamp), exitCode == 0);
}

// The main function creates a QCoreApplication but no GUI one, so the test needs no display.
QTEST_GUILESS_MAIN(TestDefinitionCheck)
#include "tst_definitioncheck.moc"
