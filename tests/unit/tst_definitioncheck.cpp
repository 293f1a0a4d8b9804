// The definition check on small broken definitions, one broken rule each, and the menucheck tool's
// exit status and report on a broken fixture, a missing file and the real definition.
#include "definition_check.h"

#include <QtTest>

using namespace menu;

namespace {

// A window with one main menu holding `records`.
QByteArray definitionWith(const QByteArray& records)
{
    return "object Form32: TForm32\n"
           "  object MainMenu1: TMainMenu\n" +
           records +
           "  end\n"
           "end\n";
}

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

} // namespace

class TestDefinitionCheck : public QObject {
    Q_OBJECT

private slots:
    void brokenRule_data();
    void brokenRule();
    void menucheckExitStatus_data();
    void menucheckExitStatus();
};

void TestDefinitionCheck::brokenRule_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("problem"); // a part of the one problem reported; empty: none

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

    QTest::newRow("image index 190, past the list") << QByteArray(R"(
    object File1: TMenuItem
      Caption = 'Project'
      object Pic1: TMenuItem
        Caption = 'Picture'
        ImageIndex = 190
      end
    end
)") << "MainMenu1.File1.Pic1: image index 190";

    QTest::newRow("image index -2") << QByteArray(R"(
    object File1: TMenuItem
      Caption = 'Project'
      object Pic1: TMenuItem
        Caption = 'Picture'
        ImageIndex = -2
      end
    end
)") << "MainMenu1.File1.Pic1: image index -2";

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
        CheckDefinition(definitionWith(records).toStdString(), "fixture.dfm");
    if (problem.isEmpty()) {
        QCOMPARE(report.problems, std::vector<std::string>{});
        return;
    }
    QCOMPARE(int(report.problems.size()), 1);
    QVERIFY2(QString::fromStdString(report.problems[0]).contains(problem),
             report.problems[0].c_str());
}

void TestDefinitionCheck::menucheckExitStatus_data()
{
    QTest::addColumn<QByteArray>("text"); // written to a file; empty: no file at all
    QTest::addColumn<QString>("file");    // a path instead of the text, if given
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    QTest::newRow("broken rule") << definitionWith(kDuplicateShortCut) << QString() << 1
                                 << "problem: Form32.MainMenu1.Edit1.Keep1: shortcut code 16467";
    QTest::newRow("syntax error") << QByteArray("object Form32 TForm32\nend\n") << QString() << 1
                                  << "problem: fixture.dfm, line 1";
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
    if (file.isEmpty()) {
        file = dir.filePath("fixture.dfm");
        QFile fixture(file);
        QVERIFY(fixture.open(QIODevice::WriteOnly));
        fixture.write(text);
    }

    QProcess check;
    check.start(MENUCHECK_BINARY, {file});
    QVERIFY(check.waitForFinished(10000));
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(check.readAllStandardOutput());
    QVERIFY2(out.contains(output), qPrintable(out));
    QCOMPARE(check.exitCode(), exitCode);
}

QTEST_GUILESS_MAIN(TestDefinitionCheck)
#include "tst_definitioncheck.moc"
