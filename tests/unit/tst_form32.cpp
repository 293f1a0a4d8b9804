// The main window built from the real definition on the offscreen platform: hidden at its final
// size, the client area and font at 96 DPI, the errors of a definition it cannot build, and the
// order in which its parts go.
#include "command_ids.h"
#include "compiled_definition_support.h"
#include "definition_compiled.h"
#include "errors.h"
#include "form32.h"
#include "image_list.h"
#include "menu_bar_sync.h"

#include <QFile>
#include <QMenuBar>
#include <QtTest>

class TestForm32 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void builtHidden();
    void clientAreaAtDesignDensity();
    void definitionErrors_data();
    void definitionErrors();
    void onePassGivesTheSameContents();
    void bindingGoesBeforeTheMenu();

private:
    QString text_;
};

void TestForm32::initTestCase()
{
    QFile file(BENCH_DEFINITION_FILE);
    QVERIFY(file.open(QIODevice::ReadOnly));
    text_ = QString::fromUtf8(file.readAll());
}

void TestForm32::builtHidden()
{
    app::TForm32 form(text_.toStdString(), "form32.dfm");
    QVERIFY(!form.isVisible());
    QCOMPARE(form.objectName(), QString("Form32"));
    QCOMPARE(form.windowTitle(), QString("Form32"));
    QCOMPARE(form.Settings().clientWidth, 781);
    QCOMPARE(form.Settings().clientHeight, 313);
    QCOMPARE(form.Settings().menu, std::string("MainMenu1"));
    QCOMPARE(form.MainMenu1().Items().Name(), std::string("MainMenu1"));
    QCOMPARE(form.FindComponent("save1"), form.MainMenu1().FindItemByName("Save1"));
    QVERIFY(form.FindComponent("Save1"));
    QVERIFY(!form.FindComponent("MainMenu2"));
    QCOMPARE(form.menuBar()->actions().size(), 9); // the Image menu is hidden
}

void TestForm32::clientAreaAtDesignDensity()
{
    app::TForm32 form(text_.toStdString(), "form32.dfm");
    QCOMPARE(form.TargetDpi(), 96);
    const QSize built = form.size();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), built); // final size from the start
    QCOMPARE(form.ClientArea()->size(), QSize(781, 313));
    QCOMPARE(form.ClientArea()->geometry().top(), form.menuBar()->geometry().bottom() + 1);
    QCOMPARE(form.ScaledFontHeight(), -11);
    QCOMPARE(form.ClientArea()->font().pixelSize(), 11);
    QCOMPARE(form.ClientArea()->font().family(), QString("Tahoma"));
}

void TestForm32::definitionErrors_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown window setting") << "  TextHeight = 13\n"
                                            << "  TextHeight = 13\n  Bogus = 1\n"
                                            << "line 17, Form32"
                                            << "unknown setting 'Bogus' for class TForm32";
    QTest::newRow("unknown colour") << "Color = clBtnFace"
                                    << "Color = clRed"
                                    << "line 7, Form32"
                                    << "unknown colour 'clRed'";
    QTest::newRow("unknown font style") << "Font.Style = []"
                                        << "Font.Style = [fsBlink]"
                                        << "line 12, Form32"
                                        << "unknown font style 'fsBlink'";
    QTest::newRow("density of zero") << "PixelsPerInch = 96"
                                     << "PixelsPerInch = 0"
                                     << "line 15, Form32"
                                     << "'PixelsPerInch' must lie between 1 and 10000, not 0";
    QTest::newRow("menu naming no main menu")
        << "Menu = MainMenu1"
        << "Menu = MainMenu2"
        << "line 1, Form32"
        << "the window's Menu names no main menu of the window";
    QTest::newRow("window of another class") << "object Form32: TForm32"
                                             << "object Form32: TForm"
                                             << "line 1, Form32"
                                             << "the window's class is TForm32, not TForm";
    QTest::newRow("component of an unknown class")
        << "  object MainMenu1: TMainMenu\n"
        << "  object Timer1: TTimer\n  end\n  object MainMenu1: TMainMenu\n"
        << "line 17, Form32.Timer1"
        << "unknown component class TTimer";
    QTest::newRow("images naming no image list")
        << "TMainMenu\n"
        << "TMainMenu\n    Images = MenuImages\n"
        << "line 1, Form32"
        << "the main menu's Images names no image list of the window";
    QTest::newRow("a menu item error reaches the window")
        << "Caption = 'Notes...'"
        << "Caption = 'Notes...'\n        Caption = 'Again'"
        << "Form32.MainMenu1.File1.Notepad1"
        << "the setting 'Caption' is given twice";
}

void TestForm32::definitionErrors()
{
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(QString, where);
    QFETCH(QString, message);

    QString text = text_;
    QVERIFY(text.contains(find));
    text.replace(find, replace);
    QString what;
    try {
        app::TForm32 form(text.toStdString(), "form32.dfm");
        QFAIL("no error");
    } catch (const menu::EReadError& error) {
        what = QString::fromStdString(error.what());
        QVERIFY2(what.startsWith("form32.dfm, "), qPrintable(what));
        QVERIFY2(what.contains(where + ": "), qPrintable(what));
        QVERIFY2(what.endsWith(": " + message), qPrintable(what));
    }
    // As the programs read it: compiled at build time (where an error of the text stops the
    // build), then loaded in one pass. The same error, whichever of the two finds it.
    try {
        const std::string compiled = menu::CompileDefinition(
            menu::ReadDefinition(text.toStdString(), "form32.dfm", app::ResourceFiles()));
        app::LoadCompiledFormContents(compiled, "form32.dfm", app::ResourceFiles());
        QFAIL("no error in one pass");
    } catch (const menu::EReadError& error) {
        QCOMPARE(QString::fromStdString(error.what()), what);
    }
}

void TestForm32::onePassGivesTheSameContents()
{
    const menu::Definition definition =
        menu::ReadDefinition(text_.toStdString(), "form32.dfm", app::ResourceFiles());
    const app::FormContents fromTree = app::LoadFormContents(definition);
    const app::FormContents onePass = app::LoadCompiledFormContents(
        menu::CompileDefinition(definition), "form32.dfm", app::ResourceFiles());
    QCOMPARE(onePass.name, fromTree.name);
    QVERIFY(onePass.settings == fromTree.settings);
    QCOMPARE(compiled_support::FirstRecordDifference(fromTree.mainMenu->Items(),
                                                     onePass.mainMenu->Items()),
             std::string());
    QVERIFY(!onePass.menuImages && !fromTree.menuImages);

    // And the window the programs build from it.
    app::TForm32 form(app::LoadCompiledFormContents(menu::CompileDefinition(definition),
                                                    "form32.dfm", app::ResourceFiles()));
    QCOMPARE(form.menuBar()->actions().size(), 9);
    QCOMPARE(form.Settings().clientWidth, 781);
}

void TestForm32::bindingGoesBeforeTheMenu()
{
    // The binding is told nothing once its menu is gone: the menu's records must outlive it.
    auto form = std::make_unique<app::TForm32>(text_.toStdString(), "form32.dfm");
    const std::uint16_t save = form->FindComponent("Save1")->Command();
    bool menuAliveAtBindingEnd = false;
    connect(&form->Sync(), &QObject::destroyed, this, [&menuAliveAtBindingEnd, save] {
        menuAliveAtBindingEnd = menu::CommandIdPool::global().inUse(save);
    });
    form.reset();
    QVERIFY(menuAliveAtBindingEnd);
    QVERIFY(!menu::CommandIdPool::global().inUse(save)); // and the records are gone now
}

QTEST_MAIN(TestForm32)
#include "tst_form32.moc"
