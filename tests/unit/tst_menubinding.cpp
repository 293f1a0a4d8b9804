// The binding of the menu model to Qt's menu bar on the offscreen platform: what the QMenus and
// QActions show, how triggering and opening reach the model's rules, and how model changes reach
// the QMenus.
#include "app/bar/menu_bar.h"
#include "app/binding/drop_down_menu.h"
#include "app/binding/menu_bar_sync.h"
#include "app/window/form32.h"

#include "carried_texts.h"
#include "project_rows.h"
#include "real_definition.h"

#include <QFile>
#include <QMenu>
#include <QStyleOptionMenuItem>
#include <QtTest>

using menu::TMenuItem;

namespace {

// A separator is written as "-" whatever its text, so one list can show captions and lines in row
// order. Captions stay raw: "&&" is Qt's escape for one ampersand, and the part after a tab is the
// key shown beside the caption.
QStringList textsOf(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QString("-") : action->text());
    return texts;
}

} // namespace

class TestMenuBinding : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void barShowsProject();
    void rowsAreMadeAtFirstOpening();
    void projectActionsMatchRows();
    void reopenDisabled();
    void noKeySequenceShortcuts();
    void marksComeFromRecords();
    void fullModeLooksLikeRadio();
    void triggerTogglesLanguage();
    void triggerMovesLanguageMark();
    void triggerRadioWithoutAutoCheck();
    void openingReducesLines();
    void modelChangesReachMenus_data();
    void modelChangesReachMenus();
    void modelMarksReachActions();

private:
    TMenuItem& item(const char* name) { return RecordNamed(form_->mainMenu(), name); }
    QMenu* menuOf(const char* name) { return form_->sync().menuOf(item(name)); }
    QAction* actionOf(const char* name) { return form_->sync().actionOf(item(name)); }
    void trigger(const char* name)
    {
        QAction* action = actionOf(name);
        QVERIFY(action);
        action->trigger();
    }
    // What the row of `name` tells the style, from its menu.
    QStyleOptionMenuItem described(const char* name)
    {
        QStyleOptionMenuItem row;
        const auto* menu =
            qobject_cast<app::DropDownMenu*>(menuOf(item(name).Parent()->Name().c_str()));
        if (!menu || !actionOf(name))
            qFatal("no row for %s", name);
        menu->initStyleOption(&row, actionOf(name));
        return row;
    }
    static bool radio(const QStyleOptionMenuItem& row)
    {
        return row.checkType == QStyleOptionMenuItem::Exclusive;
    }

    QString text_;
    std::unique_ptr<app::TForm32> form_;
};

void TestMenuBinding::initTestCase()
{
    QFile file(BENCH_DEFINITION_FILE);
    // A failure here makes Qt Test skip all the tests, so init() can rely on the text being
    // loaded.
    QVERIFY(file.open(QIODevice::ReadOnly));
    text_ = QString::fromUtf8(file.readAll());
}

void TestMenuBinding::init()
{
    form_ = std::make_unique<app::TForm32>(
        app::loadForm(CarriedTextsOf({{"TFORM32", text_.toStdString()}}), app::resourceFiles()));
    // The closed menus' rows, as assistive technology has them (rowsAreMadeAtFirstOpening
    // looks at how they come without it).
    form_->sync().makeAllRows();
}

void TestMenuBinding::cleanup()
{
    // Runs after a failed test as well, so a changed or still open menu does not reach the next
    // one.
    form_.reset();
}

void TestMenuBinding::barShowsProject()
{
    const QList<QAction*> titles = form_->bar()->actions();
    QCOMPARE(textsOf(titles), (QStringList{"Project", "Cases", "Variables", "Codes", "Grid",
                                           "Document", "Retrieve", "Analyze", "Help"}));
    QCOMPARE(titles[0]->menu(), menuOf("File1"));
    QCOMPARE(form_->sync().ownerOf(menuOf("File1")), &item("File1"));
    QCOMPARE(form_->sync().itemOf(titles[0]), &item("File1"));
}

// A menu's rows are made when it first opens, from the records as they are then; a submenu's
// menu comes with the rows of the menu above it.
void TestMenuBinding::rowsAreMadeAtFirstOpening()
{
    form_ = std::make_unique<app::TForm32>(
        app::loadForm(CarriedTextsOf({{"TFORM32", text_.toStdString()}}), app::resourceFiles()));
    QMenu* project = menuOf("File1");
    QVERIFY(project);
    QVERIFY(project->actions().isEmpty());
    QVERIFY(!menuOf("LanguageMnu"));
    QVERIFY(!actionOf("Save1"));

    // Changed while closed: the rows show the records as they are when the menu opens.
    item("Save1").SetEnabled(false);
    item("Notepad1").SetVisible(false);
    project->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(project));
    QStringList rows = kProjectRows;
    rows.removeOne("Notes...\tF3");
    QCOMPARE(textsOf(project->actions()), rows);
    QVERIFY(!actionOf("Save1")->isEnabled());
    QMenu* languages = menuOf("LanguageMnu");
    QVERIFY(languages);
    QVERIFY(languages->actions().isEmpty());

    // Open once, kept in step from then on.
    project->close();
    item("Notepad1").SetVisible(true);
    QCOMPARE(textsOf(project->actions()), kProjectRows);
}

void TestMenuBinding::projectActionsMatchRows()
{
    QMenu* project = menuOf("File1");
    QVERIFY(project);
    QCOMPARE(textsOf(project->actions()), kProjectRows);

    // Each action is the row of its record, and each submenu row opens the record's QMenu.
    const std::vector<menu::ShownRow> rows = form_->mainMenu().ShownRows(item("File1"));
    // The sizes must agree before the loop, which uses one index for both lists.
    QCOMPARE(project->actions().size(), qsizetype(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QAction* action = project->actions().at(qsizetype(i));
        QCOMPARE(form_->sync().itemOf(action), rows[i].item);
        QCOMPARE(form_->sync().actionOf(*rows[i].item), action);
        // Only rows of the Submenu kind may carry a QMenu; plain rows and separators must have
        // none.
        QCOMPARE(action->menu() != nullptr, rows[i].kind == menu::RowKind::Submenu);
    }

    QCOMPARE(textsOf(menuOf("LanguageMnu")->actions()),
             (QStringList{"English", "Français", "Español", "Polski"}));
    QCOMPARE(textsOf(menuOf("TeamWork")->actions()),
             (QStringList{"Step 1 - Users Settings...", "-", "Step 2 - Distribute",
                          "Step 3 - Merge...", "-", "Step 2 && 3 -Synchronize..."}));
    QCOMPARE(textsOf(menuOf("AISettings1")->actions()),
             (QStringList{"AI Engine Settings..", "Project Settings...",
                          "Transcription Settings...", "-", "AI Usage...\tCtrl+L"}));
}

void TestMenuBinding::reopenDisabled()
{
    QAction* reopen = actionOf("Reopenproject1");
    QVERIFY(reopen);
    QVERIFY(!reopen->isEnabled());
    // Being disabled does not empty the entry: its submenu exists and is filled. Only MRU5 is
    // listed, as MRU1 starts hidden.
    QVERIFY(reopen->menu());
    QCOMPARE(textsOf(reopen->menu()->actions()), QStringList{"MRU5"});
    for (const char* name : {"Save1", "Saveas1", "Quit1", "Full1"})
        QVERIFY(actionOf(name)->isEnabled());
}

void TestMenuBinding::noKeySequenceShortcuts()
{
    const QList<QAction*> actions = form_->findChildren<QAction*>();
    // The lower bound keeps the loop from passing on an empty or nearly empty list. The keys in
    // the captions are text only; a shortcut set on an action would let Qt trigger it by itself.
    QVERIFY(actions.size() > 50);
    for (const QAction* action : actions)
        QVERIFY2(action->shortcuts().isEmpty(), qPrintable(action->text()));
}

void TestMenuBinding::marksComeFromRecords()
{
    // Qt is never told that a row can be checked, so it cannot flip a mark by itself; each menu
    // hands its rows' marks to the style from the records, and a mark only to a checked row.
    QStringList checked;
    for (const QMenu* menu : form_->bar()->findChildren<QMenu*>()) {
        if (!form_->sync().ownerOf(menu))
            continue; // the bar's own menu of the titles that do not fit
        const auto* bench = qobject_cast<const app::DropDownMenu*>(menu);
        QVERIFY(bench);
        for (const QAction* action : menu->actions()) {
            const TMenuItem* record = form_->sync().itemOf(action);
            QVERIFY2(record, qPrintable(action->text()));
            QVERIFY(!action->isCheckable());
            QStyleOptionMenuItem row;
            bench->initStyleOption(&row, action);
            QCOMPARE(row.checked, record->Checked());
            if (row.checked) {
                QCOMPARE(radio(row), record->RadioItem());
                checked << QString::fromStdString(record->Name());
            } else {
                QCOMPARE(row.checkType, QStyleOptionMenuItem::NotCheckable);
            }
        }
    }
    // The checked records of the hidden Image menu have no rows.
    checked.sort();
    QCOMPARE(checked, (QStringList{"Bycode2", "CodeView0", "Draftmode1", "Full1", "ViewRuler",
                                   "ViewToolBar", "Viewcodebar1", "Viewcodepanel1", "Z100"}));
}

void TestMenuBinding::fullModeLooksLikeRadio()
{
    QVERIFY(described("Full1").checked);
    QVERIFY(radio(described("Full1")));
    QVERIFY(!described("Basic1").checked);
}

void TestMenuBinding::triggerTogglesLanguage()
{
    QVERIFY(!described("French1").checked);

    trigger("French1");
    QVERIFY(item("French1").Checked());
    QVERIFY(described("French1").checked);
    QVERIFY(radio(described("French1")));

    trigger("French1");
    QVERIFY(!item("French1").Checked());
    QVERIFY(!described("French1").checked);
}

void TestMenuBinding::triggerMovesLanguageMark()
{
    // Spanish1 gets the mark first, then Polish1 takes it over: a trigger on one language clears
    // its mate, in the record and in what the menu describes.
    trigger("Spanish1");
    trigger("Polish1");
    QVERIFY(!item("Spanish1").Checked());
    QVERIFY(item("Polish1").Checked());
    QVERIFY(!described("Spanish1").checked);
    QVERIFY(described("Polish1").checked);
    for (const char* name : {"English1", "French1"})
        QVERIFY(!described(name).checked);
}

void TestMenuBinding::triggerRadioWithoutAutoCheck()
{
    trigger("Basic1");
    trigger("Custom1");
    trigger("Full1"); // the checked row, chosen again: the model leaves it checked
    QVERIFY(item("Full1").Checked());
    QVERIFY(described("Full1").checked);
    QVERIFY(!item("Basic1").Checked());
    QVERIFY(!described("Basic1").checked);
    QVERIFY(!described("Custom1").checked);
}

void TestMenuBinding::openingReducesLines()
{
    // With Export and Teamwork hidden, "-" N39 and "-" N37 meet; the next opening hides N39.
    item("ExportMenu").SetVisible(false);
    item("TeamWork").SetVisible(false);
    QMenu* project = menuOf("File1");
    QStringList expected = kProjectRows;
    expected.removeAll("Export");
    expected.removeAll("Teamwork");
    // Hiding a record drops its row at once, but the two lines that now meet both stay, since
    // lines are reduced only when the menu opens.
    QCOMPARE(textsOf(project->actions()), expected);
    QVERIFY(item("N39").Visible());

    project->popup(QPoint(10, 10));
    QTRY_VERIFY(project->isVisible());
    QVERIFY(!item("N39").Visible());
    // Both lines of the pair read "-", so the list cannot tell which one went; the check on N39's
    // record does.
    expected.removeAt(expected.indexOf("-"));
    QCOMPARE(textsOf(project->actions()), expected);
    // The menu has to be closed here so that the next popup counts as a new opening and works out
    // the lines again.
    project->hide();

    // The separator stays hidden when Export comes back, until the next opening shows it.
    item("ExportMenu").SetVisible(true);
    QVERIFY(!item("N39").Visible());
    project->popup(QPoint(10, 10));
    QTRY_VERIFY(project->isVisible());
    QVERIFY(item("N39").Visible());
    project->hide();
    QStringList back = kProjectRows;
    back.removeAll("Teamwork");
    QCOMPARE(textsOf(project->actions()), back);
}

void TestMenuBinding::modelChangesReachMenus_data()
{
    // The operation is a verb and a record name, such as "hide Notepad1". The owner names the
    // record whose menu is read afterwards; an empty owner stands for the bar itself.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QStringList>("texts");

    QStringList captioned = kProjectRows;
    captioned[3] = "Store\tCtrl+S";
    QTest::newRow("caption") << "caption Save1"
                             << "File1" << captioned;

    QStringList shortcut = kProjectRows;
    // The code set for this row is 0x6000 | 'S': the high bits are Shift and Ctrl, the low byte is
    // the key, and the caption names Shift first.
    shortcut[3] = "Save\tShift+Ctrl+S";
    QTest::newRow("shortcut") << "shortcut Save1"
                              << "File1" << shortcut;

    QStringList hidden = kProjectRows;
    // The text must match in full, tab and key included, or removeAll takes nothing out.
    hidden.removeAll("Notes...\tF3");
    QTest::newRow("entry hidden") << "hide Notepad1"
                                  << "File1" << hidden;

    QStringList shown = kProjectRows;
    // Inserting at size - 1 puts the new row just before the last one.
    shown.insert(shown.size() - 1, "User Logoff...");
    QTest::newRow("hidden entry shown") << "show SwitchCoder"
                                        << "File1" << shown;

    QStringList separator = kProjectRows;
    separator[4] = "-";
    QTest::newRow("entry becomes a separator") << "separator Saveas1"
                                               << "File1" << separator;

    QTest::newRow("submenu entry shown") << "show MRU1"
                                         << "Reopenproject1" << QStringList{"MRU1", "MRU5"};
    QTest::newRow("title hidden") << "hide File1"
                                  << "" << QStringList{"Cases",    "Variables", "Codes",   "Grid",
                                                       "Document", "Retrieve",  "Analyze", "Help"};
}

void TestMenuBinding::modelChangesReachMenus()
{
    QFETCH(QString, operation);
    QFETCH(QString, owner);
    QFETCH(QStringList, texts);

    const QString verb = operation.section(' ', 0, 0);
    TMenuItem& record = item(operation.section(' ', 1).toLatin1().constData());
    if (verb == "caption")
        record.SetCaption("Store");
    else if (verb == "shortcut")
        record.SetShortCut(0x6000 | 'S');
    else if (verb == "hide")
        record.SetVisible(false);
    else if (verb == "show")
        record.SetVisible(true);
    else if (verb == "separator")
        record.SetCaption("-");
    else
        QFAIL("unknown operation");

    const QList<QAction*> actions = owner.isEmpty()
                                        ? form_->bar()->actions()
                                        : menuOf(owner.toLatin1().constData())->actions();
    QCOMPARE(textsOf(actions), texts);
}

void TestMenuBinding::modelMarksReachActions()
{
    item("Saveas1").SetEnabled(false);
    QVERIFY(!actionOf("Saveas1")->isEnabled());
    item("Saveas1").SetChecked(true);
    QVERIFY(described("Saveas1").checked);
    QVERIFY(!radio(described("Saveas1"))); // a check mark, not a radio bullet

    // Through the model, not a trigger: the mate's row loses its mark too.
    item("Basic1").SetChecked(true);
    QVERIFY(described("Basic1").checked);
    QVERIFY(radio(described("Basic1")));
    QVERIFY(!described("Full1").checked);

    item("Reopenproject1").SetEnabled(true);
    QVERIFY(actionOf("Reopenproject1")->isEnabled());
}

// Creates the QApplication before any test runs, which the widgets built in init() need.
QTEST_MAIN(TestMenuBinding)
#include "tst_menubinding.moc"
