// The complete menu definition as the real window definition builds it: the figures of every menu
// and submenu, the image indexes the records name, what line reduction does over the whole tree,
// the radio groups and marks, and captions as stored; and the Project menu row by row: its
// records, the rows it shows, its radio groups, its shortcut labels and what line reduction does
// to it.
#include "menu/definition_check.h"
#include "menu/definition_reader.h"
#include "menu/main_menu.h"
#include "menu/menu_loader.h"

#include "project_rows.h"
#include "real_definition.h"

#include <QtTest>

#include <algorithm>
#include <map>

// A row as the toolkit lays it out: the caption, then a tab and the shortcut text if it shows one.
static std::string shownLabel(const menu::ShownRow& row)
{
    // The shortcut text comes from the row and not from the record, so a row without one yields
    // the bare caption with no tab. "Save" with "Ctrl+S" gives "Save\tCtrl+S", while "Save as..."
    // stays as it is.
    return row.shortCut ? row.caption + '\t' + *row.shortCut : row.caption;
}

using namespace menu;

namespace {

QString nameOf(const TMenuItem& item)
{
    return QString::fromStdString(item.Name());
}

} // namespace

// Checks run against two views of one definition: report_, made once from the text, and menu_, a
// live tree that init() rebuilds before every test function and every data row. Tests may
// therefore click, check and open records without disturbing the next one, while report_ is read
// and never changed.
class TestMenuDefinition : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void menuFigures_data();
    void menuFigures();
    void totals();
    void imageFigures();
    void sharedImageIndexes_data();
    void sharedImageIndexes();

    void lineReductionHidesOnlyN34();

    void radioGroupsStayInTheirSubmenu();
    void choosingChangesNoMark_data();
    void choosingChangesNoMark();

    void doubledAmpersandsKeptAsStored();
    void onlyAboutHasAnAccessKey();
    void helpMenuRows();
    void captionsStoredExactly_data();
    void captionsStoredExactly();

    // The Project menu.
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
    // Looks at the direct entries of `owner` in record order and counts hidden ones too.
    // markedRows() differs in that it goes by the rows the menu would show.
    QStringList checkedIn(const char* owner)
    {
        QStringList names;
        const TMenuItem& parent = item(owner);
        for (int i = 0; i < parent.Count(); ++i)
            if (parent.Items(i).Checked())
                names << QString::fromStdString(parent.Items(i).Name());
        return names;
    }
    // The reference points into the tree held by menu_, so it must not outlive the running test:
    // the next init() replaces that tree.
    TMenuItem& item(const QString& name) { return RecordNamed(*menu_, name.toStdString()); }
    // Every checked record of the tree, by name.
    QStringList checkedRecords() const
    {
        // Covers the whole tree, so a choice in one menu that wrongly moved a mark in another
        // shows up as well.
        QStringList names;
        ForEachItem(menu_->Items(), [&names](const TMenuItem& record) {
            if (record.Checked())
                names << nameOf(record);
        });
        return names;
    }
    // The entries of a menu that show a mark when it opens.
    QStringList markedRows(const TMenuItem& owner) const
    {
        // The names come in row order, so expected lists must be written in that order. A checked
        // but hidden record is left out.
        QStringList names;
        for (const ShownRow& row : menu_->ShownRows(owner))
            if (row.checked)
                names << nameOf(*row.item);
        return names;
    }

    std::string text_;
    // The figures of every menu, taken once in initTestCase(). Changes a test makes to menu_ do
    // not reach them.
    DefinitionReport report_;
    // Owns the tree. References from item() and the record pointers tests collect stay valid while
    // this is not reassigned.
    std::unique_ptr<TMainMenu> menu_;
};

void TestMenuDefinition::initTestCase()
{
    text_ = RealDefinitionText();
    // A failure in initTestCase() keeps QtTest from running the test functions, so an empty text
    // is reported once here and not as dozens of wrong figures.
    QVERIFY(!text_.empty());
    report_ = CheckDefinition(text_, "form32.dfm", 190, RealDefinitionFiles());
}

void TestMenuDefinition::init()
{
    // Runs before each data row too. Without a new tree, marks set in
    // radioGroupsStayInTheirSubmenu() or a separator hidden by an opening would leak into whatever
    // runs next.
    menu_ = LoadRealMainMenu();
}

// The records' own bitmaps are counted in the totals.
void TestMenuDefinition::menuFigures_data()
{
    QTest::addColumn<QString>("name");
    // From here to "shortcuts" the counts cover the menu's whole subtree, so a submenu's records
    // are counted again in each menu above it.
    QTest::addColumn<int>("rows"); // its own row included
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("separators");
    // Counts the submenus below the menu, not the menu itself: "TeamWork" has 1, which is
    // "N2Distribute1".
    QTest::addColumn<int>("submenus");
    QTest::addColumn<int>("hidden"); // its own row included
    QTest::addColumn<int>("disabled");
    // The menu's own row counts here too, which is why "N2Distribute1" has 3 images with just 2
    // entries.
    QTest::addColumn<int>("images");
    QTest::addColumn<int>("shortcuts");
    // The last two columns count the menu's own level, not its subtree, and include separators
    // among the rows. They hold what is left after line reduction, whereas "hidden" is counted as
    // stored.
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("shownSeparators");

    // clang-format off
    QTest::newRow("Project") << "File1" << 66 << 56 << 9 << 9 << 10 << 1 << 22 << 3 << 23 << 5;
    // Disabled, so it never opens: MRU5 is its only visible entry.
    QTest::newRow("Project/Reopen") << "Reopenproject1" << 11 << 10 << 0 << 0 << 9 << 1 << 1 << 0 << 1 << 0;
    QTest::newRow("Project/Export") << "ExportMenu" << 5 << 4 << 0 << 0 << 0 << 0 << 1 << 0 << 4 << 0;
    // Worked through: 9 rows are the title, 6 entries and 2 separators. Two of those entries lie
    // inside "N2Distribute1", so the menu itself shows 9 - 1 - 2 = 6 rows, its 2 separators among
    // them.
    QTest::newRow("Project/Teamwork") << "TeamWork" << 9 << 6 << 2 << 1 << 0 << 0 << 7 << 0 << 6 << 2;
    QTest::newRow("Project/Teamwork/Step 2 - Distribute") << "N2Distribute1" << 3 << 2 << 0 << 0 << 0 << 0 << 3 << 0 << 2 << 0;
    QTest::newRow("Project/Maintenance") << "Merge1" << 8 << 6 << 1 << 1 << 0 << 0 << 2 << 0 << 5 << 1;
    QTest::newRow("Project/Maintenance/Backup") << "Backup2" << 3 << 2 << 0 << 0 << 0 << 0 << 1 << 0 << 2 << 0;
    QTest::newRow("Project/AI Setup") << "AISettings1" << 6 << 4 << 1 << 0 << 0 << 0 << 2 << 1 << 5 << 1;
    QTest::newRow("Project/Menu Level") << "Menu1" << 4 << 3 << 0 << 0 << 0 << 0 << 0 << 0 << 3 << 0;
    QTest::newRow("Project/Language") << "LanguageMnu" << 5 << 4 << 0 << 0 << 0 << 0 << 0 << 0 << 4 << 0;

    QTest::newRow("Cases") << "RecordMenu" << 19 << 14 << 4 << 1 << 1 << 0 << 5 << 1 << 12 << 3;
    QTest::newRow("Cases/Append") << "Append2" << 6 << 4 << 1 << 0 << 0 << 0 << 0 << 0 << 5 << 1;

    // The one hidden record is "Restructure1" itself. Of the 42 rows below the title, 2 + 21 + 4
    // lie inside the three submenus; that leaves 15 at this level and 14 shown.
    QTest::newRow("Variables") << "VariableMenu" << 43 << 38 << 4 << 3 << 1 << 1 << 14 << 0 << 14 << 2;
    // Hidden itself; its two entries are visible but never shown.
    QTest::newRow("Variables/Restructure") << "Restructure1" << 3 << 2 << 0 << 0 << 1 << 0 << 2 << 0 << 2 << 0;
    QTest::newRow("Variables/Transform") << "Transform1" << 22 << 20 << 1 << 0 << 0 << 0 << 0 << 0 << 21 << 1;
    QTest::newRow("Variables/AI Operations") << "AIAssist2" << 5 << 3 << 1 << 0 << 0 << 0 << 3 << 0 << 4 << 1;

    QTest::newRow("Codes") << "CodeMenu" << 28 << 23 << 4 << 2 << 1 << 0 << 13 << 1 << 22 << 4;
    QTest::newRow("Codes/Consolidate") << "Consolidate2" << 3 << 2 << 0 << 0 << 0 << 0 << 1 << 0 << 2 << 0;
    QTest::newRow("Codes/Coding Stripes Color") << "Codemarkscolor1" << 3 << 2 << 0 << 0 << 0 << 0 << 0 << 0 << 2 << 0;

    // The menu itself is hidden, and so is its last entry "Edit".
    QTest::newRow("Image") << "ImageMenu" << 28 << 24 << 3 << 3 << 2 << 0 << 10 << 0 << 13 << 3;
    QTest::newRow("Image/File") << "Imagefile1" << 3 << 2 << 0 << 0 << 0 << 0 << 2 << 0 << 2 << 0;
    QTest::newRow("Image/Rotate") << "Rotate1" << 4 << 3 << 0 << 0 << 0 << 0 << 4 << 0 << 3 << 0;
    QTest::newRow("Image/Zoom") << "Zoom1" << 9 << 8 << 0 << 0 << 0 << 0 << 0 << 0 << 8 << 0;

    QTest::newRow("Grid") << "GridMenu" << 15 << 13 << 1 << 3 << 0 << 0 << 5 << 0 << 6 << 1;
    QTest::newRow("Grid/View") << "Visible1" << 3 << 2 << 0 << 0 << 0 << 0 << 1 << 0 << 2 << 0;
    QTest::newRow("Grid/Filter") << "Filter2" << 3 << 2 << 0 << 0 << 0 << 0 << 1 << 0 << 2 << 0;
    QTest::newRow("Grid/Sort") << "Sort2" << 5 << 4 << 0 << 0 << 0 << 0 << 1 << 0 << 4 << 0;

    // N34 is hidden by line reduction when the menu opens; the definition hides two records.
    QTest::newRow("Document") << "EditMenu" << 81 << 67 << 13 << 10 << 2 << 0 << 31 << 3 << 23 << 5;
    QTest::newRow("Document/Document File") << "File2" << 3 << 2 << 0 << 0 << 0 << 0 << 1 << 0 << 2 << 0;
    QTest::newRow("Document/Print") << "Print4" << 3 << 2 << 0 << 0 << 0 << 0 << 3 << 0 << 2 << 0;
    // "Fix Paragraphs" nests one level deeper, so its 3 entries count here and in "Document" as
    // well. Shown are 13 - 1 - 3 = 9 rows.
    QTest::newRow("Document/Format") << "Format1" << 13 << 11 << 1 << 1 << 0 << 0 << 8 << 0 << 9 << 1;
    QTest::newRow("Document/Format/Fix Paragraphs") << "FixParagraph1" << 4 << 3 << 0 << 0 << 0 << 0 << 1 << 0 << 3 << 0;
    QTest::newRow("Document/Spell Checking") << "SpellChecking1" << 5 << 3 << 1 << 0 << 0 << 0 << 4 << 0 << 4 << 1;
    QTest::newRow("Document/Hyperlink") << "Hyperlink1" << 6 << 4 << 1 << 0 << 0 << 0 << 4 << 0 << 5 << 1;
    QTest::newRow("Document/Text View") << "Textviewmode1" << 9 << 7 << 1 << 0 << 0 << 0 << 0 << 0 << 8 << 1;
    QTest::newRow("Document/Zoom") << "Zoom2" << 9 << 7 << 1 << 0 << 0 << 0 << 0 << 0 << 8 << 1;
    QTest::newRow("Document/Coded text") << "Highlightcodedtext1" << 9 << 7 << 1 << 0 << 0 << 0 << 1 << 0 << 8 << 1;
    QTest::newRow("Document/AI Assist") << "AIAssist1" << 6 << 4 << 1 << 0 << 0 << 0 << 2 << 0 << 5 << 1;

    QTest::newRow("Retrieve") << "RetrievalMenu" << 16 << 13 << 2 << 0 << 0 << 0 << 13 << 0 << 15 << 2;

    // Three separators in the subtree but two shown: the third is inside "AIScripts".
    QTest::newRow("Analyze") << "AnalyzeMenu" << 17 << 13 << 3 << 1 << 0 << 0 << 13 << 0 << 12 << 2;
    QTest::newRow("Analyze/AI Analysis scripts") << "AIScripts" << 5 << 3 << 1 << 0 << 0 << 0 << 4 << 0 << 4 << 1;

    QTest::newRow("Help") << "Help1" << 15 << 10 << 4 << 0 << 1 << 0 << 4 << 2 << 13 << 4;
    // clang-format on
}

void TestMenuDefinition::menuFigures()
{
    QFETCH(QString, name);
    // Looked up by the record name of the owner. The path in the row's tag is just a label for the
    // test output.
    const auto found =
        std::find_if(report_.menus.begin(), report_.menus.end(),
                     [&name](const MenuFigures& f) { return f.name == name.toStdString(); });
    // Must come before the dereference below: a name missing from the report leaves `found` at
    // end(), and the macro returns from the test.
    QVERIFY2(found != report_.menus.end(), qPrintable(name));
    const MenuFigures& figures = *found;

    // QTEST fetches the expected value by column name, so each string has to match a column added
    // in menuFigures_data(), with the same type.
    QTEST(figures.rows, "rows");
    QTEST(figures.entries, "entries");
    QTEST(figures.separators, "separators");
    QTEST(figures.submenus, "submenus");
    QTEST(figures.hidden, "hidden");
    QTEST(figures.disabled, "disabled");
    QTEST(figures.images, "images");
    QTEST(figures.shortcuts, "shortcuts");
    QTEST(figures.shown, "shown");
    QTEST(figures.shownSeparators, "shownSeparators");
    // Ties three columns together, so a mistyped figure in the table is caught even where the
    // report agrees with it. "Project": 1 + 56 + 9 = 66.
    QCOMPARE(figures.rows, 1 + figures.entries + figures.separators);
}

void TestMenuDefinition::totals()
{
    // The sum over the ten menus of the bar: 66 + 19 + 43 + 28 + 28 + 15 + 81 + 16 + 17 + 15. The
    // root that holds them has no row of its own in this count.
    QCOMPARE(report_.total.rows, 328);
    QCOMPARE(report_.total.separators, 47);
    // As stored: the separator that line reduction hides later is not counted.
    QCOMPARE(report_.total.hidden, 18);
    // "Reopenproject1" and one record in the Variables menu.
    QCOMPARE(report_.total.disabled, 2);
    QCOMPARE(report_.total.shortcuts, 10);
    // The three records with a picture of their own: one in Project, two in Cases.
    QCOMPARE(report_.total.bitmaps, 3);
    // Submenus are skipped because their records are already part of the figures of the level 1
    // menu above them. A new bitmap in some other menu fails here even if the sum stays 3.
    for (const MenuFigures& figures : report_.menus)
        if (figures.level == 1)
            QCOMPARE(figures.bitmaps, figures.name == "File1"        ? 1
                                      : figures.name == "RecordMenu" ? 2
                                                                     : 0);
    // Count() includes hidden records, so the Image menu is one of the ten here but not one of the
    // nine titles shown below.
    QCOMPARE(menu_->Items().Count(), 10);
    // Ten menus of the bar and 32 submenus, each once in the report.
    QCOMPARE(int(report_.menus.size()), 42);
    QCOMPARE(int(std::count_if(report_.menus.begin(), report_.menus.end(),
                               [](const MenuFigures& f) { return f.level == 1; })),
             10);
    // The hidden Image menu leaves no title, so Grid follows Codes.
    QCOMPARE(report_.total.shown, 9);
    QCOMPARE(report_.total.shownSeparators, 0);
    QStringList titles;
    for (const ShownRow& row : menu_->ShownRows(menu_->Items()))
        titles << QString::fromStdString(shownLabel(row));
    QCOMPARE(titles, (QStringList{"Project", "Cases", "Variables", "Codes", "Grid", "Document",
                                  "Retrieve", "Analyze", "Help"}));
    // The report runs line reduction on its own, which is why N34 is named here although menu_ has
    // not been opened in this test.
    QCOMPARE(report_.hiddenByLineReduction, std::vector<std::string>{"N34"});
    QCOMPARE(report_.problems, std::vector<std::string>{});
}

void TestMenuDefinition::imageFigures()
{
    const ImageFigures& images = report_.images;
    // Records that name an image, over all menus: 22 + 5 + 14 + 13 + 10 + 5 + 31 + 13 + 13 + 4 =
    // 130, the "images" column of the bar's menus.
    QCOMPARE(images.records, 130);
    // The 22 fewer than the records come from the 13 shared indexes: ten are named by two records,
    // one by three and two by six, so 10 + 2 + 5 + 5 namings are repeats.
    QCOMPARE(images.distinct, 108);
    QCOMPARE(images.namedMoreThanOnce, 13);
    // Together with the 108 distinct indexes this makes 190, the number passed to
    // CheckDefinition() in initTestCase(). Adding an image to the list changes that argument and
    // this figure together.
    QCOMPARE(images.namedByNone, 82);
    // In the hidden Image menu or the hidden Restructure submenu only.
    QCOMPARE(images.neverSeen, 10);
    // The distinct indexes split into these and the never seen ones: 98 + 10 = 108.
    QCOMPARE(images.canBeSeen, 98);
}

void TestMenuDefinition::sharedImageIndexes_data()
{
    // One row for each of the 13 indexes that imageFigures() counts as named more than once.
    // Giving a further record an image already in use means changing both tests.
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("2") << 2 << QStringList{"Paste2", "PasteCmd"};
    QTest::newRow("4") << 4 << QStringList{"Open1", "Load1"};
    QTest::newRow("11") << 11 << QStringList{"Hyperlink1", "Listcoding1"};
    QTest::newRow("24") << 24 << QStringList{"Add2", "Editlabels1"};
    QTest::newRow("27") << 27 << QStringList{"Print3", "Print4"};
    QTest::newRow("30") << 30 << QStringList{"ProjectProperties", "Settings1"};
    QTest::newRow("40") << 40 << QStringList{"ChartDoc1", "List1"};
    QTest::newRow("51") << 51 << QStringList{"Programsettings1", "Settings4"};
    QTest::newRow("77") << 77 << QStringList{"Spreadsheet1", "Visible1"};
    QTest::newRow("150") << 150 << QStringList{"WordCloud1", "Wordclould2", "Wordfrequencies1"};
    QTest::newRow("174") << 174 << QStringList{"Redact1", "RedactSelection"};
    QTest::newRow("187") << 187 << QStringList{"Exrtract1",          "AnalyzeTransform1",
                                               "Analysis2",          "Openendedcodings1",
                                               "Sentimentanalysis1", "ExtractionCategorization1"};
    QTest::newRow("188") << 188 << QStringList{"AISettings1",  "AIAssist2", "AIAssist1",
                                               "AIRetrieval1", "AIScripts", "AIAssistant2"};
}

void TestMenuDefinition::sharedImageIndexes()
{
    QFETCH(int, index);
    QFETCH(QStringList, names);

    // Two checks are needed: this loop proves that the listed records carry the index, and the
    // count below proves that nobody else does.
    for (const QString& name : names)
        QVERIFY2(item(name).ImageIndex() == index, qPrintable(name));
    // No other record names it.
    int naming = 0;
    ForEachItem(menu_->Items(), [&naming, index](const TMenuItem& record) {
        // The comparison adds 1 for a match and 0 otherwise.
        naming += record.ImageIndex() == index;
    });
    QCOMPARE(naming, int(names.size()));
}

void TestMenuDefinition::lineReductionHidesOnlyN34()
{
    // Keyed by address, not by name. That works because the tree is not rebuilt within the test,
    // so every record keeps its address.
    std::map<const TMenuItem*, bool> visibleAtStart;
    ForEachItem(menu_->Items(), [&visibleAtStart](const TMenuItem& record) {
        visibleAtStart[&record] = record.Visible();
    });

    // Compares against the start each time it is called and reports a change either way, so a
    // separator that an opening newly shows would be listed like one it hides.
    const auto changedSinceStart = [&] {
        QStringList changed;
        ForEachItem(menu_->Items(), [&](const TMenuItem& record) {
            if (record.Visible() != visibleAtStart[&record])
                changed << nameOf(record);
        });
        return changed;
    };

    // Built already (init); open every menu and submenu once.
    ForEachItem(menu_->Items(), [this](TMenuItem& record) {
        // A record without entries has no menu to open. Submenus are opened even when their owner
        // is hidden or disabled, so the result covers menus a user cannot reach.
        if (record.Count() > 0)
            menu_->BeforeOpen(record);
    });
    QCOMPARE(changedSinceStart(), QStringList{"N34"});
    QVERIFY(!item("N34").Visible());

    // A second opening leaves it hidden and changes nothing.
    TMenuItem& document = item("EditMenu");
    // Worth a second try because an opening recomputes the separators and may show one again, not
    // just hide them.
    menu_->BeforeOpen(document);
    QCOMPARE(changedSinceStart(), QStringList{"N34"});
    const std::vector<ShownRow> rows = menu_->ShownRows(document);
    // Of the 80 rows below the title, 54 lie inside submenus, which leaves 26 at this level. Two
    // are hidden in the definition and N34 by line reduction, so 23 remain.
    QCOMPARE(int(rows.size()), 23);
    QCOMPARE(shownLabel(rows.back()), std::string("Word cloud..."));
    // Compared by address, so another record with the same caption would not pass.
    QCOMPARE(rows.back().item, &item("Wordclould2"));
}

void TestMenuDefinition::radioGroupsStayInTheirSubmenu()
{
    // Zoom: group 145 reaches across the separator N56 to "Other...", but not N56 itself.
    item("N56").SetChecked(true); // not a radio entry: no group mate is touched
    QVERIFY(item("Z100").Checked());
    // Marks are set directly because clicking does not move them in this menu;
    // choosingChangesNoMark() checks that.
    item("Z75").SetChecked(true);
    QVERIFY(!item("Z100").Checked());
    QVERIFY(item("N56").Checked());
    QVERIFY(item("N56").Visible());
    // "ZOther" sits beyond the separator, so clearing "Z75" shows that the group does not end at
    // N56. The separator still keeps the mark it was given above.
    item("ZOther").SetChecked(true);
    QVERIFY(!item("Z75").Checked());
    QVERIFY(item("N56").Checked());

    // Two radio groups numbered 1, under "Text View" and "Coded text".
    const QStringList viewChecks = {"ViewToolBar", "Viewcodebar1", "ViewRuler", "Viewcodepanel1"};
    // Takes the mark from "CodeView0" in its own submenu. If groups were matched by number across
    // the tree, "Draftmode1" under "Text View" would lose its mark as well.
    item("CodeView3").SetChecked(true);
    QCOMPARE(markedRows(item("Highlightcodedtext1")), QStringList{"CodeView3"});
    QCOMPARE(markedRows(item("Textviewmode1")), QStringList{"Draftmode1"} + viewChecks);
    // The same test in the other direction: "Draftmode1" gives way, and "CodeView3" in the other
    // submenu must survive.
    item("Pagemode1").SetChecked(true);
    // The plain entries of group 1 keep their check marks.
    QCOMPARE(markedRows(item("Textviewmode1")), QStringList{"Pagemode1"} + viewChecks);
    QCOMPARE(markedRows(item("Highlightcodedtext1")), QStringList{"CodeView3"});
}

void TestMenuDefinition::choosingChangesNoMark_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QStringList>("marked"); // at start, and after every choice

    QTest::newRow("Text View") << "Textviewmode1"
                               << QStringList{"Draftmode1", "ViewToolBar", "Viewcodebar1",
                                              "ViewRuler", "Viewcodepanel1"};
    QTest::newRow("Zoom") << "Zoom2" << QStringList{"Z100"};
    QTest::newRow("Coded text") << "Highlightcodedtext1" << QStringList{"CodeView0"};
    // An empty list means that nothing is marked at the start and that choosing either entry must
    // not add a mark.
    QTest::newRow("Grid View, On and Off") << "Visible1" << QStringList{};
    QTest::newRow("Grid Filter, group 54") << "Filter2" << QStringList{};
    QTest::newRow("Coding Stripes Color, By coder") << "Codemarkscolor1" << QStringList{"Bycode2"};
}

void TestMenuDefinition::choosingChangesNoMark()
{
    QFETCH(QString, owner);
    QFETCH(QStringList, marked);

    TMenuItem& parent = item(owner);
    // Taken over the whole tree before any click, while `marked` covers just the rows of this
    // menu.
    const QStringList checkedAtStart = checkedRecords();
    QCOMPARE(markedRows(parent), marked);
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem& entry = parent.Items(i);
        // Asserted for separators too, before they are skipped. With automatic checking on, a
        // click may change the mark, and the comparison below would no longer hold.
        QVERIFY2(!entry.AutoCheck(), qPrintable(nameOf(entry)));
        if (entry.IsLine())
            continue;
        // Each entry is clicked four times, with an opening before each pair, so the marks are
        // also tested on entries already chosen and on a menu opened again.
        for (int round = 0; round < 2; ++round) {
            menu_->BeforeOpen(parent);
            entry.Click();
            entry.Click();
            QVERIFY2(checkedRecords() == checkedAtStart, qPrintable(nameOf(entry)));
            QCOMPARE(markedRows(parent), marked);
        }
    }
}

void TestMenuDefinition::doubledAmpersandsKeptAsStored()
{
    QStringList doubled;
    // The return and the QCOMPARE in here leave just the lambda. The walk goes on with the next
    // record, and a failed comparison still marks the test as failed.
    ForEachItem(menu_->Items(), [this, &doubled](TMenuItem& record) {
        if (record.Caption().find("&&") == std::string::npos)
            return;
        // Comparing the whole label with the caption also shows that these rows have no shortcut,
        // since one would add a tab and its text.
        doubled << nameOf(record);
        // The model keeps "&&"; the toolkit shows one "&".
        QCOMPARE(shownLabel(menu_->RowOf(record)), record.Caption());
    });
    // The names come in tree order, so moving one of these records to another place changes this
    // list.
    QCOMPARE(doubled,
             (QStringList{"Automate1", "StringDateTime1", "Replace1", "DocumentCodes1",
                          "TimeLocation", "Openendedcodings1", "ExtractionCategorization1"}));
    QCOMPARE(item("Replace1").Caption(), std::string("Search && Replace..."));
    QCOMPARE(item("TimeLocation").Caption(), std::string("Date && Location..."));
}

void TestMenuDefinition::onlyAboutHasAnAccessKey()
{
    QStringList withAccessKey;
    ForEachItem(menu_->Items(), [&withAccessKey](const TMenuItem& record) {
        const std::string& caption = record.Caption();
        // An access key is a "&" that is not half of a "&&" pair. In "&About..." the first
        // character is followed by "A" and counts; in "Date && Location..." the pair is stepped
        // over. A single "&" at the very end counts too.
        for (std::size_t i = 0; i < caption.size(); ++i) {
            if (caption[i] != '&')
                continue;
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                // Together with the loop's own step this passes both characters. Otherwise the
                // second "&" would be looked at alone, with a space after it, and be taken for an
                // access key.
                ++i;
                continue;
            }
            withAccessKey << nameOf(record);
            // One access key is enough; going on could list the same record twice.
            break;
        }
    });
    QCOMPARE(withAccessKey, QStringList{"About1"});
    QCOMPARE(item("About1").Caption(), std::string("&About..."));
    QCOMPARE(shownLabel(menu_->RowOf(item("About1"))), std::string("&About..."));
}

void TestMenuDefinition::helpMenuRows()
{
    // Opening it hides and shows nothing.
    QStringList visible;
    // Kept as one "1" or "0" per record, hidden ones included, so a failing comparison names the
    // position that changed.
    for (int i = 0; i < item("Help1").Count(); ++i)
        visible << (item("Help1").Items(i).Visible() ? "1" : "0");
    menu_->BeforeOpen(item("Help1"));
    QStringList after;
    for (int i = 0; i < item("Help1").Count(); ++i)
        after << (item("Help1").Items(i).Visible() ? "1" : "0");
    QCOMPARE(after, visible);
    QStringList shown;
    // Separators are told by their kind and written as "-", so the expected list does not depend
    // on what label a separator row carries.
    for (const ShownRow& row : menu_->ShownRows(item("Help1")))
        shown << (row.kind == RowKind::Separator ? QString("-")
                                                 : QString::fromStdString(shownLabel(row)));
    // The hidden "Brindlewood Research Forum" takes no place: N46 follows the e-mail entry.
    QCOMPARE(shown, (QStringList{"Contents", "-", "AI Assistant...\tF5", "Quillmark Home Page",
                                 "Brindlewood Research Home Page", "Email Brindlewood Research",
                                 "-", "Web Update...", "-", "List Shortcuts...\tF4",
                                 "What's New in v2026...", "-", "&About..."}));
}

void TestMenuDefinition::captionsStoredExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");

    QTest::newRow("degree sign, 90 left") << "Left1"
                                          << "90° Left";
    QTest::newRow("degree sign, 90 right") << "Right1"
                                           << "90° Right";
    QTest::newRow("degree sign alone") << "N180degree1"
                                       << "180°";
    QTest::newRow("c cedilla") << "French1"
                               << "Français";
    QTest::newRow("n tilde") << "Spanish1"
                             << "Español";
    QTest::newRow("arrow") << "asNominal"
                           << "String -> Nominal/Ordinal";
    QTest::newRow("arrow and doubled ampersand") << "StringDateTime1"
                                                 << "String -> Date && Time";
}

void TestMenuDefinition::captionsStoredExactly()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    // Compared as UTF-8 bytes without decoding the caption first. The degree sign must be the two
    // bytes C2 B0; text read in another encoding or encoded twice fails here.
    QCOMPARE(QByteArray::fromStdString(item(name).Caption()), caption.toUtf8());
}

// The Project menu.

void TestMenuDefinition::recordCounts()
{
    int items = 0, separators = 0, hidden = 0, disabled = 0, shortcuts = 0, images = 0,
        submenus = 0;
    // The walk leaves out the record it starts from, so the counts are for the records below
    // "File1": 65, against the 66 rows in menuFigures_data(), which include the title.
    ForEachItem(item("File1"), [&](const TMenuItem& record) {
        ++items;
        separators += record.IsLine();
        hidden += !record.Visible();
        disabled += !record.Enabled();
        // A shortcut of 0 means none, and so does an image index of -1 below, as 0 is a possible
        // index.
        shortcuts += record.ShortCut() != 0;
        images += record.ImageIndex() != -1;
        submenus += record.Count() > 0;
        // Every record resolves to manual access keys and automatic line reduction.
        QCOMPARE(record.EffectiveAutoHotkeys(), TMenuAutoFlag::maManual);
        QCOMPARE(record.EffectiveAutoLineReduction(), TMenuAutoFlag::maAutomatic);
        // What the record itself stores. The automatic value checked just above is therefore
        // inherited, and changing the setting higher up would change it for these records.
        QCOMPARE(record.AutoLineReduction(), TMenuAutoFlag::maParent);
    });
    QCOMPARE(items, 65);
    QCOMPARE(separators, 9);
    // Nine entries of "Reopenproject1" and the "SwitchCoder" entry.
    QCOMPARE(hidden, 10);
    QCOMPARE(disabled, 1);
    QCOMPARE(shortcuts, 3);
    QCOMPARE(images, 22);
    QCOMPARE(submenus, 9);
    QCOMPARE(menu_->AutoHotkeys(), TMenuAutoFlag::maManual);
    QCOMPARE(menu_->AutoLineReduction(), TMenuAutoFlag::maAutomatic);
}

void TestMenuDefinition::barShowsProject()
{
    const std::vector<ShownRow> titles = menu_->ShownRows(menu_->Items());
    // Guards the indexing below: titles[0] on an empty vector is undefined behaviour.
    QVERIFY(!titles.empty());
    QCOMPARE(titles[0].item, &item("File1"));
    QCOMPARE(titles[0].kind, RowKind::Submenu);
    QCOMPARE(shownLabel(titles[0]), std::string("Project"));
    // The menus of the bar are at level 1, which is also how totals() picks them out of the
    // report.
    QCOMPARE(item("File1").Level(), 1);
}

void TestMenuDefinition::projectRows()
{
    // Reads the rows without opening the menu first. Opening makes no difference here, as
    // lineReductionHidesNothing() shows.
    QStringList shown;
    for (const ShownRow& row : menu_->ShownRows(item("File1")))
        shown << (row.kind == RowKind::Separator ? QString("-")
                                                 : QString::fromStdString(shownLabel(row)));
    // 24 of the 65 records are at this level, the other 41 being inside its submenus. With
    // "SwitchCoder" hidden, 23 rows remain.
    QCOMPARE(shown, kProjectRows);
    QCOMPARE(shown.count("-"), 5);
}

void TestMenuDefinition::submenuRows_data()
{
    // Eight of the nine submenus below "File1". "Reopenproject1" has its own test because its
    // hidden entries would break the count in submenuRows().
    QTest::addColumn<QString>("owner");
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

void TestMenuDefinition::submenuRows()
{
    QFETCH(QString, owner);
    QFETCH(int, rows);
    QFETCH(int, separators);

    TMenuItem& record = item(owner.toLatin1().constData());
    // Opened first so that the counts are those after line reduction. Had it hidden a separator,
    // the row count would fall below Count(), which includes hidden records.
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

void TestMenuDefinition::reopenDisabledWithOnlyMru5Visible()
{
    TMenuItem& reopen = item("Reopenproject1");
    const ShownRow row = menu_->RowOf(reopen);
    // Being disabled does not turn the row into a plain entry: it keeps its submenu and is just
    // greyed through `enabled`.
    QCOMPARE(row.kind, RowKind::Submenu);
    QVERIFY(!row.enabled);
    QCOMPARE(reopen.Count(), 10);
    QStringList visible;
    for (const ShownRow& mru : menu_->ShownRows(reopen))
        visible << QString::fromStdString(mru.item->Name());
    QCOMPARE(visible, QStringList{"MRU5"});
    // These entries store the manual setting themselves and do not inherit it.
    for (int i = 0; i < reopen.Count(); ++i)
        QCOMPARE(reopen.Items(i).AutoHotkeys(), TMenuAutoFlag::maManual);
}

void TestMenuDefinition::languageToggles()
{
    QCOMPARE(checkedIn("LanguageMnu"), QStringList{});
    item("Spanish1").Click();
    QCOMPARE(checkedIn("LanguageMnu"), QStringList{"Spanish1"});
    QVERIFY(menu_->RowOf(item("Spanish1")).radio);
    item("Polish1").Click();
    QCOMPARE(checkedIn("LanguageMnu"), QStringList{"Polish1"});
    // Choosing the checked language again clears it, so the group may end up with no mark at all.
    // The entries of "Menu1" behave differently, see menuLevelDoesNotMove().
    item("Polish1").Click();
    QCOMPARE(checkedIn("LanguageMnu"), QStringList{});
    item("French1").Click();
    QCOMPARE(checkedIn("LanguageMnu"), QStringList{"French1"});
}

void TestMenuDefinition::menuLevelDoesNotMove()
{
    QCOMPARE(checkedIn("Menu1"), QStringList{"Full1"});
    const ShownRow full = menu_->RowOf(item("Full1"));
    // Both are needed: `checked` puts a mark on the row and `radio` makes it a bullet.
    QVERIFY(full.checked && full.radio);
    // "Full1" is clicked as well, since choosing the entry that has the mark must not clear it, as
    // it would in the Language menu.
    for (const char* name : {"Basic1", "Custom1", "Full1"}) {
        item(name).Click();
        QCOMPARE(checkedIn("Menu1"), QStringList{"Full1"});
    }
}

void TestMenuDefinition::shortcutLabels_data()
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

void TestMenuDefinition::shortcutLabels()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QCOMPARE(QString::fromStdString(shownLabel(menu_->RowOf(item(name.toLatin1().constData())))),
             label);
}

void TestMenuDefinition::shortcutsFindTheirEntries()
{
    // The key code plus 0x4000 for Ctrl: 16384 + 83 ('S') = 16467, and 16384 + 76 ('L') = 16460
    // below. F3 has no modifier, so it is the bare key code 114. The labels in
    // shortcutLabels_data() are the text of the same values.
    QCOMPARE(menu_->FindItemByShortCut(16467), &item("Save1"));
    QCOMPARE(menu_->FindItemByShortCut(114), &item("Notepad1"));
    QCOMPARE(menu_->FindItemByShortCut(16460), &item("AIUsage1"));
    QCOMPARE(menu_->FindItemByShortCut(0x2000 | 45), nullptr); // Shift+Ins: no record has it
}

void TestMenuDefinition::captionsAsStored()
{
    QCOMPARE(item("Automate1").Caption(), std::string("Step 2 && 3 -Synchronize..."));
    QCOMPARE(shownLabel(menu_->RowOf(item("Automate1"))),
             std::string("Step 2 && 3 -Synchronize..."));
    // Compared after decoding here; captionsStoredExactly() compares the same captions byte by
    // byte.
    QCOMPARE(QString::fromStdString(item("French1").Caption()), QString("Français"));
    QCOMPARE(QString::fromStdString(item("Spanish1").Caption()), QString("Español"));
    // The hint is text, so "-1" is compared as a string and not as a number.
    QCOMPARE(item("APIkeysettings1").Hint(), std::string("-1"));
    QCOMPARE(item("Projectsettings1").Hint(), std::string("-1"));
}

void TestMenuDefinition::lineReductionHidesNothing()
{
    // Built already (init); now open the Project menu and every submenu below it, twice.
    QList<TMenuItem*> separators;
    // Collected before the openings, by pointer, so that the check afterwards looks at the same
    // records whatever the openings did.
    ForEachItem(item("File1"), [&separators](TMenuItem& record) {
        if (record.IsLine())
            separators << &record;
    });
    QCOMPARE(separators.size(), 9);
    // The second round starts from the state the first one left, so a separator hidden or shown
    // one opening late would still be noticed.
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
    // Finds the position of N1 by address. The search relies on N1 being a direct entry of "File1"
    // with another record after it; moving it into a submenu means changing this test.
    int n1 = 0;
    while (&file.Items(n1) != &item("N1"))
        ++n1;
    QCOMPARE(file.Items(n1 + 1).Name(), std::string("SwitchCoder"));
    // The record right after the separator is hidden, yet N1 has to stay, because line reduction
    // looks past hidden records to the next visible one.
    QVERIFY(!file.Items(n1 + 1).Visible());
    QVERIFY(item("N1").Visible());
}

// Runs without an application object, which is enough because these tests use the menu model and
// no widgets.
QTEST_APPLESS_MAIN(TestMenuDefinition)
#include "tst_menudefinition.moc"
