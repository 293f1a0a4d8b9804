// The Project menu as the real window definition builds it: its records, the rows it shows, its
// radio groups, its shortcut labels and what line reduction does to it.
#include "menu/definition_reader.h"
#include "menu/main_menu.h"
#include "menu/menu_loader.h"

#include "project_rows.h"
#include "real_definition.h"

#include <QtTest>

// A row as the toolkit lays it out: the caption, then a tab and the shortcut text if it shows one.
static std::string shownLabel(const menu::ShownRow& row)
{
    // The optional decides, not the text's length, so a row without a shortcut ends at its caption
    // with no trailing tab: "Save as..." against "Save\tCtrl+S".
    return row.shortCut ? row.caption + '\t' + *row.shortCut : row.caption;
}

using namespace menu;

// Qt Test runs init() before each test function and again before each data row, so every check
// starts from a freshly loaded menu. The clicks in languageToggles() and the openings in
// lineReductionHidesNothing() therefore can't leak into other tests, and the slots don't depend on
// their order.
class TestProjectMenu : public QObject {
    Q_OBJECT

private slots:
    void init();

    void recordCounts();
    void barShowsProject();
    void projectRows();
    void submenuRows_data();
    void submenuRows();
    void reopenDisabledWithOnlyMru5Visible();
    void languageToggles();
    void menuLevelDoesNotMove();
    void shortcutLabels_data();
    void shortcutLabels();
    void shortcutsFindTheirEntries();
    void captionsAsStored();
    void lineReductionHidesNothing();

private:
    // Looks a record up by its stored name, not its caption. The reference points into the tree
    // that menu_ owns, so it must not be kept past the next init().
    TMenuItem& item(const char* name) { return RecordNamed(*menu_, name); }
    // Names of the checked direct children, in record order. It reads the records and not the
    // shown rows, so a checked but hidden child would be listed too.
    QStringList checkedIn(const char* owner)
    {
        QStringList names;
        const TMenuItem& parent = item(owner);
        for (int i = 0; i < parent.Count(); ++i)
            if (parent.Items(i).Checked())
                names << QString::fromStdString(parent.Items(i).Name());
        return names;
    }

    // Owns the whole record tree; replacing it ends every TMenuItem reference taken from it.
    std::unique_ptr<TMainMenu> menu_;
};

void TestProjectMenu::init()
{
    // The assignment also destroys the tree of the previous test or data row, with the check marks
    // its clicks left behind.
    menu_ = LoadRealMainMenu();
}

void TestProjectMenu::recordCounts()
{
    int items = 0, separators = 0, hidden = 0, disabled = 0, shortcuts = 0, images = 0,
        submenus = 0;
    // The counters add bools, so a record that matches adds 1. A failing QCOMPARE inside the
    // lambda returns from the lambda only; the walk goes on and the totals below are still
    // compared.
    ForEachItem(item("File1"), [&](const TMenuItem& record) {
        ++items;
        separators += record.IsLine();
        hidden += !record.Visible();
        disabled += !record.Enabled();
        // Code 0 stands for no shortcut, and image index -1 in the next line for no image.
        shortcuts += record.ShortCut() != 0;
        images += record.ImageIndex() != -1;
        submenus += record.Count() > 0;
        // Every record resolves to manual access keys and automatic line reduction.
        QCOMPARE(record.EffectiveAutoHotkeys(), TMenuAutoFlag::maManual);
        QCOMPARE(record.EffectiveAutoLineReduction(), TMenuAutoFlag::maAutomatic);
        // The stored value, against the resolved one above: each record says "as my parent" and
        // still resolves to automatic, the value the menu itself holds.
        QCOMPARE(record.AutoLineReduction(), TMenuAutoFlag::maParent);
    });
    QCOMPARE(items, 65);
    // Agrees with the other tests: 5 separators among the Project rows, and 2 + 1 + 1 in Teamwork,
    // Maintenance and AI Setup.
    QCOMPARE(separators, 9);
    // Nine of the ten MRU records, all but MRU5, and SwitchCoder make up the ten.
    QCOMPARE(hidden, 10);
    QCOMPARE(disabled, 1);
    QCOMPARE(shortcuts, 3);
    QCOMPARE(images, 22);
    QCOMPARE(submenus, 9);
    QCOMPARE(menu_->AutoHotkeys(), TMenuAutoFlag::maManual);
    QCOMPARE(menu_->AutoLineReduction(), TMenuAutoFlag::maAutomatic);
}

void TestProjectMenu::barShowsProject()
{
    const std::vector<ShownRow> titles = menu_->ShownRows(menu_->Items());
    // Must come before titles[0] is read: a failing QVERIFY leaves the function, so an empty bar
    // is reported and not indexed.
    QVERIFY(!titles.empty());
    // Compares addresses, so the row has to refer to the very record in the tree and not to a
    // copy.
    QCOMPARE(titles[0].item, &item("File1"));
    QCOMPARE(titles[0].kind, RowKind::Submenu);
    QCOMPARE(shownLabel(titles[0]), std::string("Project"));
    QCOMPARE(item("File1").Level(), 1);
}

void TestProjectMenu::projectRows()
{
    QStringList shown;
    for (const ShownRow& row : menu_->ShownRows(item("File1")))
        shown << (row.kind == RowKind::Separator ? QString("-")
                                                 : QString::fromStdString(shownLabel(row)));
    // Captions, shortcut texts, separators and their order are all compared at once, since each
    // separator takes its place in the list as "-".
    QCOMPARE(shown, kProjectRows);
    // QStringList::count matches whole strings, so the hyphen inside "Step 2 && 3 -Synchronize..."
    // isn't counted.
    QCOMPARE(shown.count("-"), 5);
}

void TestProjectMenu::submenuRows_data()
{
    QTest::addColumn<QString>("owner");
    // Separators are included in the row count: Teamwork's 6 rows are 4 entries and 2 separators.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("separators");

    QTest::newRow("Export") << "ExportMenu" << 4 << 0;
    QTest::newRow("Teamwork") << "TeamWork" << 6 << 2;
    QTest::newRow("Step 2 - Distribute") << "N2Distribute1" << 2 << 0;
    QTest::newRow("Maintenance") << "Merge1" << 5 << 1;
    QTest::newRow("Backup") << "Backup2" << 2 << 0;
    QTest::newRow("AI Setup") << "AISettings1" << 5 << 1;
    QTest::newRow("Menu Level") << "Menu1" << 3 << 0;
    QTest::newRow("Language") << "LanguageMnu" << 4 << 0;
}

void TestProjectMenu::submenuRows()
{
    QFETCH(QString, owner);
    QFETCH(int, rows);
    QFETCH(int, separators);

    // The temporary byte array lives until the end of this statement, which is long enough for the
    // lookup by its pointer.
    TMenuItem& record = item(owner.toLatin1().constData());
    // Rows are read after the menu was told it is about to open, as for a user, so a separator
    // hidden at that moment would show up in the counts.
    menu_->BeforeOpen(record);
    const std::vector<ShownRow> shown = menu_->ShownRows(record);
    QCOMPARE(int(shown.size()), rows);
    QCOMPARE(int(std::count_if(shown.begin(), shown.end(),
                               [](const ShownRow& r) { return r.kind == RowKind::Separator; })),
             separators);
    QCOMPARE(record.Count(), rows); // nothing hidden in these
    for (const ShownRow& row : shown)
        QVERIFY(row.enabled);
}

void TestProjectMenu::reopenDisabledWithOnlyMru5Visible()
{
    TMenuItem& reopen = item("Reopenproject1");
    const ShownRow row = menu_->RowOf(reopen);
    QCOMPARE(row.kind, RowKind::Submenu);
    QVERIFY(!row.enabled);
    // All ten records exist although the submenu is disabled; the visible list below is what
    // ShownRows leaves of them.
    QCOMPARE(reopen.Count(), 10);
    QStringList visible;
    for (const ShownRow& mru : menu_->ShownRows(reopen))
        visible << QString::fromStdString(mru.item->Name());
    QCOMPARE(visible, QStringList{"MRU5"});
    // These records hold the manual setting themselves and don't only inherit it.
    for (int i = 0; i < reopen.Count(); ++i)
        QCOMPARE(reopen.Items(i).AutoHotkeys(), TMenuAutoFlag::maManual);
}

// The group may be empty: a click on an unchecked language moves the mark there, and a click on
// the checked one removes it. Traced: none, Spanish1, Polish1, none, French1.
void TestProjectMenu::languageToggles()
{
    QCOMPARE(checkedIn("LanguageMnu"), QStringList{});
    item("Spanish1").Click();
    QCOMPARE(checkedIn("LanguageMnu"), QStringList{"Spanish1"});
    QVERIFY(menu_->RowOf(item("Spanish1")).radio);
    item("Polish1").Click();
    QCOMPARE(checkedIn("LanguageMnu"), QStringList{"Polish1"});
    item("Polish1").Click();
    QCOMPARE(checkedIn("LanguageMnu"), QStringList{});
    item("French1").Click();
    QCOMPARE(checkedIn("LanguageMnu"), QStringList{"French1"});
}

// Unlike the languages, a click alone changes nothing here. Full1 is clicked as well, because a
// toggle would clear its mark.
void TestProjectMenu::menuLevelDoesNotMove()
{
    QCOMPARE(checkedIn("Menu1"), QStringList{"Full1"});
    const ShownRow full = menu_->RowOf(item("Full1"));
    QVERIFY(full.checked && full.radio);
    for (const char* name : {"Basic1", "Custom1", "Full1"}) {
        item(name).Click();
        QCOMPARE(checkedIn("Menu1"), QStringList{"Full1"});
    }
}

void TestProjectMenu::shortcutLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");

    QTest::newRow("Save") << "Save1"
                          << "Save\tCtrl+S";
    QTest::newRow("Notes") << "Notepad1"
                           << "Notes...\tF3";
    QTest::newRow("AI Usage") << "AIUsage1"
                              << "AI Usage...\tCtrl+L";
    QTest::newRow("no shortcut") << "Saveas1"
                                 << "Save as...";
}

void TestProjectMenu::shortcutLabels()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QCOMPARE(QString::fromStdString(shownLabel(menu_->RowOf(item(name.toLatin1().constData())))),
             label);
}

// The codes are those behind the labels in shortcutLabels_data(): 16467 is 0x4000 (Ctrl) + 83
// ('S'), 16460 is 0x4000 + 76 ('L'), and 114 is F3 without a modifier.
void TestProjectMenu::shortcutsFindTheirEntries()
{
    QCOMPARE(menu_->FindItemByShortCut(16467), &item("Save1"));
    QCOMPARE(menu_->FindItemByShortCut(114), &item("Notepad1"));
    QCOMPARE(menu_->FindItemByShortCut(16460), &item("AIUsage1"));
    QCOMPARE(menu_->FindItemByShortCut(0x2000 | 45), nullptr); // Shift+Ins: no record has it
}

void TestProjectMenu::captionsAsStored()
{
    // The doubled ampersand stays doubled in the record and in the row alike; nothing on this path
    // turns it into a single one.
    QCOMPARE(item("Automate1").Caption(), std::string("Step 2 && 3 -Synchronize..."));
    QCOMPARE(shownLabel(menu_->RowOf(item("Automate1"))),
             std::string("Step 2 && 3 -Synchronize..."));
    // fromStdString decodes UTF-8, so this also fails if the reader leaves the caption in another
    // encoding.
    QCOMPARE(QString::fromStdString(item("French1").Caption()), QString("Français"));
    QCOMPARE(QString::fromStdString(item("Spanish1").Caption()), QString("Español"));
    QCOMPARE(item("APIkeysettings1").Hint(), std::string("-1"));
    QCOMPARE(item("Projectsettings1").Hint(), std::string("-1"));
}

void TestProjectMenu::lineReductionHidesNothing()
{
    // Built already (init); now open the Project menu and every submenu below it, twice.
    QList<TMenuItem*> separators;
    ForEachItem(item("File1"), [&separators](TMenuItem& record) {
        if (record.IsLine())
            separators << &record;
    });
    // Keeps the visibility loop at the end from passing on an empty or shortened list.
    QCOMPARE(separators.size(), 9);
    // The second round opens menus that have already been through one opening, so a change that
    // builds up from state left by the first is caught too.
    for (int round = 0; round < 2; ++round) {
        menu_->BeforeOpen(item("File1"));
        ForEachItem(item("File1"), [this](TMenuItem& record) {
            if (record.Count() > 0)
                menu_->BeforeOpen(record);
        });
    }
    for (const TMenuItem* separator : separators)
        QVERIFY2(separator->Visible(), separator->Name().c_str());
    // N1 separates "Language" from "Exit" across the hidden "User Logoff...".
    const TMenuItem& file = item("File1");
    int n1 = 0;
    while (&file.Items(n1) != &item("N1"))
        ++n1;
    // The record right after N1 is hidden, so N1 stays visible only if its neighbours are judged
    // by what is shown and not by the next record alone.
    QCOMPARE(file.Items(n1 + 1).Name(), std::string("SwitchCoder"));
    QVERIFY(!file.Items(n1 + 1).Visible());
    QVERIFY(item("N1").Visible());
}

// Runs without an application object, so nothing tested here may need widgets or an event loop.
QTEST_APPLESS_MAIN(TestProjectMenu)
#include "tst_projectmenu.moc"
