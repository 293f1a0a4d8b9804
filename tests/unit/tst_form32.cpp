// The main window built from the real definition on the offscreen platform: hidden at its final
// size, the client area and font at 96 DPI, the errors of a definition it cannot build, the
// addition that binds the image list, and the order in which its parts go.
#include "app/bar/menu_bar.h"
#include "app/binding/menu_bar_sync.h"
#include "app/window/form32.h"
#include "images/image_list.h"
#include "menu/errors.h"

#include "carried_texts.h"

#include <QFile>
#include <QtTest>

// Reads the definition text once, then feeds it, unchanged or with one edit, through contents()
// into app::loadForm. The slots check the loaded contents, a TForm32 built from them, or the text
// of the menu::EReadError that loading throws. text_ is the only state they share, and each slot
// that breaks the definition edits its own copy, so the slots depend on initTestCase but not on
// one another. QtTest runs initTestCase first, and runs definitionErrors once for each row of
// definitionErrors_data.
class TestForm32 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void builtHidden();
    void clientAreaAtDesignDensity();
    void definitionErrors_data();
    void definitionErrors();
    void imageListAddition();
    void bindingGoesBeforeTheMenu();

private:
    // Loads afresh on each call, so no two forms share contents. The key TFORM32 is also the name
    // that error messages start with. Errors from loadForm pass through to the caller, which
    // definitionErrors relies on.
    app::FormContents contents(const QString& text) const
    {
        return app::loadForm(CarriedTextsOf({{"TFORM32", text.toStdString()}}),
                             app::resourceFiles());
    }

    QString text_;
};

void TestForm32::initTestCase()
{
    QFile file(BENCH_DEFINITION_FILE);
    // A failure here makes QtTest skip the other slots, so none runs on an empty text_. Without
    // QIODevice::Text the line ends stay as stored, and the search strings that contain "\n" need
    // plain line feeds.
    QVERIFY(file.open(QIODevice::ReadOnly));
    text_ = QString::fromUtf8(file.readAll());
}

void TestForm32::builtHidden()
{
    app::TForm32 form(contents(text_));
    QVERIFY(!form.isVisible());
    QCOMPARE(form.objectName(), QString("Form32"));
    QCOMPARE(form.windowTitle(), QString("Form32"));
    QCOMPARE(form.settings().clientWidth, 781);
    QCOMPARE(form.settings().clientHeight, 313);
    QCOMPARE(form.settings().menu, std::string("MainMenu1"));
    QCOMPARE(form.mainMenu().Items().Name(), std::string("MainMenu1"));
    // QWidget::actions() lists invisible actions too, so the count holds only if a hidden menu
    // gets no action at all.
    QCOMPARE(form.bar()->actions().size(), 9); // the Image menu is hidden
}

void TestForm32::clientAreaAtDesignDensity()
{
    app::TForm32 form(contents(text_));
    QCOMPARE(form.targetDpi(), 96);
    // Taken before show(), so that a resize caused by showing the window would be noticed below.
    const QSize built = form.size();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), built); // final size from the start
    QCOMPARE(form.clientArea()->size(), QSize(781, 313));
    // QRect::bottom() is top + height - 1, hence the + 1: a bar at 0 that is 20 high has its
    // bottom at 19, and the client area must start at 20.
    QCOMPARE(form.clientArea()->geometry().top(), form.bar()->geometry().bottom() + 1);
    // The scaled height is signed, while the pixel size of a QFont must be positive: -11 becomes
    // 11.
    QCOMPARE(form.scaledFontHeight(), -11);
    QCOMPARE(form.clientArea()->font().pixelSize(), 11);
    QCOMPARE(form.clientArea()->font().family(), QString("Tahoma"));
}

void TestForm32::definitionErrors_data()
{
    // find and replace make the one edit that breaks the definition; where and message are matched
    // against separate parts of the error text.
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
    // The only row whose place has no line number: it checks just the path of names down to the
    // nested item.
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
    // Without this check, a find string that no longer matches would leave the definition valid,
    // and the row would fail with a misleading "no error".
    QVERIFY(text.contains(find));
    // QString::replace changes every occurrence, so a find string should be specific enough to
    // match only the intended place.
    text.replace(find, replace);
    try {
        contents(text);
        QFAIL("no error");
    } catch (const menu::EReadError& error) {
        const QString what = QString::fromStdString(error.what());
        QVERIFY2(what.startsWith("TFORM32, "), qPrintable(what));
        QVERIFY2(what.contains(where + ": "), qPrintable(what));
        QVERIFY2(what.endsWith(": " + message), qPrintable(what));
    }
}

// iconbench's addition binds the image list to the main menu; an error in it names the addition.
void TestForm32::imageListAddition()
{
    QFile file(BENCH_IMAGE_OVERLAY_FILE);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::string overlay = file.readAll().toStdString();
    const menu::DefinitionFiles files = menu::FilesInFolders({BENCH_GENERATED_DIR});

    const std::string text = text_.toStdString();
    const app::FormContents withImages =
        app::loadForm(CarriedTextsOf({{"TFORM32", text}, {"TFORM32.inherited", overlay}}), files);
    QVERIFY(withImages.menuImages);
    QCOMPARE(withImages.menuImages->name, std::string("MenuImages"));
    QCOMPARE(withImages.menuImages->Count(), 190);
    // Compares addresses: the menu must point at the very list that the contents hold, not at an
    // equal one.
    QCOMPARE(withImages.mainMenu->Images(), withImages.menuImages.get());
    // Same files but no addition, which shows that the binding comes from the addition alone.
    const app::FormContents plain = app::loadForm(CarriedTextsOf({{"TFORM32", text}}), files);
    QVERIFY(!plain.menuImages && !plain.mainMenu->Images());

    // Whether the reader or a component's loader finds it, on a setting the addition gives to a
    // component of the definition or on a component it adds.
    const struct {
        const char* find;
        const char* replace;
        // The whole message after the "TFORM32.inherited, " prefix, compared exactly.
        const char* error;
    } errors[] = {
        {"Images = MenuImages", "Images = MenuImages x",
         "line 3, Form32.MainMenu1: unexpected 'x' at the end of the line"},
        {"Images = MenuImages", "Imagez = MenuImages",
         "line 3, Form32.MainMenu1: unknown setting 'Imagez' for class TMainMenu"},
        {"Left = 397", "Left = 99999",
         "line 6, Form32.MenuImages: 'Left' must lie between -32768 and 32767, not 99999"},
        {"    Bitmap = {file 'menuimages.il'}\n", "",
         "line 5, Form32.MenuImages: an image list without its images"},
    };
    for (const auto& error : errors) {
        std::string broken = overlay;
        // Guards the replace below, where a position of npos would throw std::out_of_range.
        QVERIFY(broken.find(error.find) != std::string::npos);
        broken.replace(broken.find(error.find), std::string(error.find).size(), error.replace);
        try {
            app::loadForm(CarriedTextsOf({{"TFORM32", text}, {"TFORM32.inherited", broken}}),
                          files);
            QFAIL("no error");
        } catch (const menu::EReadError& thrown) {
            QCOMPARE(QString::fromStdString(thrown.what()),
                     QString("TFORM32.inherited, ") + error.error);
        }
    }
}

void TestForm32::bindingGoesBeforeTheMenu()
{
    // The binding is told nothing once its menu is gone: the menu's records must outlive it. In
    // the other order this reads a destroyed menu, which the sanitized run reports.
    auto form = std::make_unique<app::TForm32>(contents(text_));
    // Both pointers are fetched while the form exists, because its accessors cannot be used during
    // or after reset().
    const menu::TMainMenu* model = &form->mainMenu();
    const menu::TMenuItem* save = form->mainMenu().FindItemByName("Save1");
    // Stays false if the signal never arrives, so a binding that is not destroyed with the form
    // fails the test too.
    bool menuAliveAtBindingEnd = false;
    // destroyed is emitted from the QObject destructor, and on the same thread the lambda runs at
    // once, inside reset(), while the remaining parts are still to go.
    connect(&form->sync(), &QObject::destroyed, this, [&menuAliveAtBindingEnd, model, save] {
        menuAliveAtBindingEnd = model->FindItemByName("Save1") == save;
    });
    form.reset();
    QVERIFY(menuAliveAtBindingEnd);
}

QTEST_MAIN(TestForm32)
#include "tst_form32.moc"
