// The rules of the menu model on small trees built in code: line reduction, group indexes, radio
// groups, choosing, opening, inherited settings, identifiers, search, shown rows and what the
// observer is told.
#include "menu/errors.h"
#include "menu/line_reduction.h"
#include "menu/main_menu.h"
#include "menu/menu_item.h"

#include <QtTest>

#include <memory>
#include <set>
#include <string>
#include <vector>

// A row as the toolkit lays it out: the caption, then a tab and the shortcut text if it shows one.
static std::string shownLabel(const menu::ShownRow& row)
{
    // The tab depends on a shortcut text being present, not on it being non-empty. A row that
    // carries an empty text therefore still ends in a tab, as the "Odd" row in rowLabels_data
    // expects.
    return row.shortCut ? row.caption + '\t' + *row.shortCut : row.caption;
}

using namespace menu;

namespace {

// Builds a record that has no parent yet and hands its ownership to the caller. An empty caption
// falls back to the name, so a record without a caption can't be made through this helper.
std::unique_ptr<TMenuItem> makeItem(const std::string& name, const std::string& caption = {})
{
    auto item = std::make_unique<TMenuItem>();
    item->SetName(name);
    item->SetCaption(caption.empty() ? name : caption);
    return item;
}

// The returned reference comes from Add, and tests keep it while they add further siblings. They
// therefore rely on records staying at the same address when the parent's list of children grows.
TMenuItem& addItem(TMenuItem& parent, const std::string& name, const std::string& caption = {})
{
    return parent.Add(makeItem(name, caption));
}

// Sets the properties while the record is still detached, so Add receives a finished radio entry,
// mark included. addingCheckedRadioUnchecksEarlierMate needs this order: with the mark set after
// Add, it would exercise SetChecked instead of Add.
TMenuItem& addRadio(TMenuItem& parent, const std::string& name, std::uint8_t group,
                    bool checked = false, bool autoCheck = false)
{
    auto item = makeItem(name);
    item->SetRadioItem(true);
    item->SetGroupIndex(group);
    item->SetChecked(checked);
    item->SetAutoCheck(autoCheck);
    return parent.Add(std::move(item));
}

// Children written one letter a child: E entry, h hidden entry, - separator, _ hidden separator.
void addChildren(TMenuItem& parent, const QString& layout)
{
    // Children are named C0, C1 and so on in layout order, starting again at C0 on each call.
    int n = 0;
    // Skipping empty parts matters for the empty layout. Without it the split would yield one
    // empty code, and the parent would get one hidden entry instead of no children.
    for (const QString& code : layout.split(' ', Qt::SkipEmptyParts)) {
        const bool line = code == "-" || code == "_";
        TMenuItem& child = addItem(parent, "C" + std::to_string(n++), line ? "-" : "entry");
        // Visibility is set after the child has joined its parent. A code other than the four
        // letters falls through to a hidden entry, so a mistyped layout doesn't fail here.
        child.SetVisible(code == "E" || code == "-");
    }
}

// The inverse of addChildren: writes the children back in the same four codes, so a test can
// compare a whole menu as one string. A parent without children gives an empty string.
QString layoutOf(const TMenuItem& parent)
{
    QStringList codes;
    for (int i = 0; i < parent.Count(); ++i) {
        const TMenuItem& child = parent.Items(i);
        codes << (child.IsLine() ? (child.Visible() ? "-" : "_") : (child.Visible() ? "E" : "h"));
    }
    return codes.join(' ');
}

// Keeps what the menu reports as readable strings in the order of arrival. "row X" means that
// record X itself changed, "rows X" that the set of rows in X's menu did. Comparing the list
// therefore checks the kind, number and order of the reports at once.
class Recorder : public MenuObserver {
public:
    void RowChanged(TMenuItem& item) override
    {
        events << "row " + QString::fromStdString(item.Name());
    }
    void RowsChanged(TMenuItem& owner) override
    {
        events << "rows " + QString::fromStdString(owner.Name());
    }
    QStringList events;
};

// Every character other than A and M means parent, so a mistyped flag in a data row silently
// counts as P.
TMenuAutoFlag flagOf(char code)
{
    return code == 'A'   ? TMenuAutoFlag::maAutomatic
           : code == 'M' ? TMenuAutoFlag::maManual
                         : TMenuAutoFlag::maParent;
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot ending in _data to
// fill the table for the slot of the same name without that ending. The class has no fields: each
// test builds its own tree, so none depends on what another left behind.
class TestMenuRules : public QObject {
    Q_OBJECT

private slots:
    void lineReduction_data();
    void lineReduction();
    void lineReductionNotifiesOncePerMenu();

    void groupIndex_data();
    void groupIndex();
    void groupIndexErrorMessage();
    void addRaisesToPreviousLastChild();

    void radioGroupStaysUnderItsParent();
    void sameGroupWithoutRadioIsUntouched();
    void checkedRecordBecomingRadioUnchecksMates();
    void checkedRadioMovingGroupUnchecksNewMates_data();
    void checkedRadioMovingGroupUnchecksNewMates();
    void uncheckedRecordRaisingCheckedRadioKeepsOneMark();
    void addingCheckedRadioUnchecksEarlierMate();

    void choosingAutoCheckRadioGroup();
    void choosingDisabledDoesNothing();
    void choosingRadioWithoutAutoCheckChangesNothing();

    void effectiveSettings_data();
    void effectiveSettings();
    void mainMenuKnowsTwoValues();

    void beforeOpen_data();
    void beforeOpen();
    void beforeOpenChoosesOwner();
    void beforeOpenIgnoresForeignRecords();
    void menuBarBuildReducesTitles();

    void findByShortCutDepthFirst();
    void findByNameIgnoresCase();

    void rowLabels_data();
    void rowLabels();
    void shownRowsLeaveHiddenOut();

    void observerTold_data();
    void observerTold();
};

void TestMenuRules::lineReduction_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("changed");

    // The hidden entry doesn't divide the two separators, so they form one run. Only the last of
    // the run stays visible, which hides the first.
    QTest::newRow("entry, separator, hidden entry, separator, entry") << "E - h - E"
                                                                      << "E _ h - E" << true;
    QTest::newRow("separator, entry") << "- E"
                                      << "_ E" << true;
    QTest::newRow("entry, separator, hidden entry") << "E - h"
                                                    << "E _ h" << true;
    // Reduction also works in the other direction: a hidden separator is shown again when it is
    // the only one between two visible entries.
    QTest::newRow("entry, hidden separator, entry") << "E _ E"
                                                    << "E - E" << true;
    // With no visible entry there is nothing to divide, so even the last separator is hidden.
    QTest::newRow("only separators and hidden entries") << "- h - _ -"
                                                        << "_ h _ _ _" << true;
    QTest::newRow("run of three separators keeps the last") << "E - - - E"
                                                            << "E _ _ - E" << true;
    // The run's last separator is kept even though it starts out hidden. The two swap visibility:
    // the first is hidden and the second shown.
    QTest::newRow("run ending in a hidden separator") << "E - _ E"
                                                      << "E _ - E" << true;
    QTest::newRow("leading hidden entry then separator") << "h - E"
                                                         << "h _ E" << true;
    QTest::newRow("trailing run") << "E - - h"
                                  << "E _ _ h" << true;
    // The separator already stands alone between the two visible entries, so the hidden entry next
    // to it changes nothing and the result is false.
    QTest::newRow("hidden entry between separator and entry") << "E - h E"
                                                              << "E - h E" << false;
    QTest::newRow("nothing to reduce") << "E - E - E"
                                       << "E - E - E" << false;
    QTest::newRow("no children") << ""
                                 << "" << false;
}

void TestMenuRules::lineReduction()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, changed);

    // The parent belongs to no TMainMenu, so reduction has to work on a bare record without an
    // observer.
    TMenuItem parent;
    addChildren(parent, before);
    // The return value tells whether the visibility of a separator changed, not whether the menu
    // contains separators.
    QCOMPARE(ReduceLines(parent), changed);
    QCOMPARE(layoutOf(parent), after);
    // A second run finds nothing more to do.
    QCOMPARE(ReduceLines(parent), false);
    QCOMPARE(layoutOf(parent), after);
}

void TestMenuRules::lineReductionNotifiesOncePerMenu()
{
    TMainMenu menu;
    TMenuItem& title = addItem(menu.Items(), "Title");
    // Reducing this layout hides four separators: the leading one, the first two of the run of
    // three, and the trailing one. Reporting them one by one would give several events.
    addChildren(title, "- E - - - E -");
    Recorder recorder;
    // The observer is attached after the tree is built, so the additions above leave no events in
    // the list.
    menu.SetObserver(&recorder);

    QVERIFY(ReduceLines(title));
    QCOMPARE(recorder.events, QStringList{"rows Title"});

    recorder.events.clear();
    QVERIFY(!ReduceLines(title));
    QCOMPARE(recorder.events, QStringList{});
}

void TestMenuRules::groupIndex_data()
{
    // The columns are the children's starting groups, the child to change, its new group, the
    // groups expected afterwards and whether the change must throw. Group indexes never fall from
    // one sibling to the next, so the starting lists are ascending.
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<bool>("fails");

    // Setting child 1 to 4 lifts child 2 from 0 to 4, while child 3 keeps 7 because it is already
    // above the new value.
    QTest::newRow("raising lifts later siblings below the value")
        << QList<int>{0, 0, 0, 7} << 1 << 4 << QList<int>{0, 4, 4, 7} << false;
    QTest::newRow("raising the first lifts all")
        << QList<int>{0, 1, 2} << 0 << 9 << QList<int>{9, 9, 9} << false;
    // Lowering 5 to 3 is allowed because the limit is the value of the sibling before it, and
    // being equal to it is enough.
    QTest::newRow("lowering to an earlier sibling's value")
        << QList<int>{3, 3, 5} << 2 << 3 << QList<int>{3, 3, 3} << false;
    // The first child has no earlier sibling and so no lower limit. Lowering it doesn't pull later
    // siblings down: the second keeps 5.
    QTest::newRow("lowering the first child")
        << QList<int>{3, 5} << 0 << 0 << QList<int>{0, 5} << false;
    // The sibling before it has 5, so 4 is refused and the list must come out unchanged.
    QTest::newRow("below an earlier sibling fails")
        << QList<int>{3, 5, 5} << 2 << 4 << QList<int>{3, 5, 5} << true;
    QTest::newRow("below the first sibling fails, later ones kept")
        << QList<int>{6, 6, 8} << 1 << 2 << QList<int>{6, 6, 8} << true;
    QTest::newRow("largest value") << QList<int>{0, 0} << 1 << 255 << QList<int>{0, 255} << false;
}

void TestMenuRules::groupIndex()
{
    QFETCH(QList<int>, groups);
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(QList<int>, expected);
    QFETCH(bool, fails);

    TMenuItem parent;
    // The groups are set before Add, which raises a child that is below the last one. Since the
    // lists ascend, the tree starts out with exactly the groups of the data row.
    for (int i = 0; i < groups.size(); ++i) {
        auto child = makeItem("C" + std::to_string(i));
        child->SetGroupIndex(static_cast<std::uint8_t>(groups[i]));
        parent.Add(std::move(child));
    }
    // The outcome is only noted here, so that the group values are compared after a refused change
    // as well. This shows that a failure leaves no partly changed list.
    bool threw = false;
    try {
        parent.Items(index).SetGroupIndex(static_cast<std::uint8_t>(value));
    } catch (const EMenuError&) {
        threw = true;
    }
    QCOMPARE(threw, fails);
    QList<int> actual;
    for (int i = 0; i < parent.Count(); ++i)
        actual << parent.Items(i).GroupIndex();
    QCOMPARE(actual, expected);
}

void TestMenuRules::groupIndexErrorMessage()
{
    TMenuItem parent;
    addRadio(parent, "A", 5, true);
    TMenuItem& b = addRadio(parent, "B", 5);
    try {
        b.SetGroupIndex(4);
        QFAIL("no error");
    } catch (const EMenuError& error) {
        // The exact wording and the class name are part of what callers see. Both are turned into
        // std::string so that the comparison is by content and not by pointer.
        QCOMPARE(std::string(error.what()),
                 std::string("GroupIndex cannot be less than a previous menu item's GroupIndex"));
        QCOMPARE(std::string(error.ClassName()), std::string("EMenuError"));
    }
    // The refused change must have no side effects: B stays in group 5 and A, its mate there,
    // keeps its mark.
    QCOMPARE(b.GroupIndex(), 5);
    QVERIFY(parent.Items(0).Checked());
}

void TestMenuRules::addRaisesToPreviousLastChild()
{
    TMenuItem parent;
    // Returns the group index the child has after joining the parent, which may be higher than the
    // one it was given.
    auto add = [&parent](int group) -> int {
        auto child = makeItem("C");
        child->SetGroupIndex(static_cast<std::uint8_t>(group));
        return parent.Add(std::move(child)).GroupIndex();
    };
    QCOMPARE(add(5), 5);
    // A child arriving with 2 behind one with 5 is raised to 5. Add corrects the value where
    // SetGroupIndex would throw.
    QCOMPARE(add(2), 5);
    QCOMPARE(add(9), 9);
    QCOMPARE(add(0), 9);
}

void TestMenuRules::radioGroupStaysUnderItsParent()
{
    TMenuItem root;
    TMenuItem& textView = addItem(root, "TextView");
    TMenuItem& coded = addItem(root, "Coded");
    TMenuItem& a = addRadio(textView, "A", 1, true);
    addRadio(textView, "B", 1);
    TMenuItem& c = addRadio(coded, "C", 1);
    TMenuItem& d = addRadio(coded, "D", 1, true);

    // All four radio entries use group 1, but under two parents. Checking C takes the mark from D
    // only, since A is in another menu.
    c.SetChecked(true);
    QVERIFY(a.Checked());
    QVERIFY(c.Checked());
    QVERIFY(!d.Checked());
}

void TestMenuRules::sameGroupWithoutRadioIsUntouched()
{
    TMenuItem parent;
    TMenuItem& z100 = addRadio(parent, "Z100", 145, true);
    TMenuItem& plain = addItem(parent, "Plain");
    // Shares the group number with the radio entries but not the radio flag. Both are needed to be
    // a mate, so this record keeps its mark when Z75 is checked.
    plain.SetGroupIndex(145);
    plain.SetChecked(true);
    TMenuItem& separator = addItem(parent, "N56", "-");
    separator.SetGroupIndex(145);
    TMenuItem& z75 = addRadio(parent, "Z75", 145);

    z75.SetChecked(true);
    QVERIFY(z75.Checked());
    QVERIFY(!z100.Checked());
    QVERIFY(plain.Checked());
    QVERIFY(separator.Visible());
    QCOMPARE(separator.GroupIndex(), 145);
}

void TestMenuRules::checkedRecordBecomingRadioUnchecksMates()
{
    TMenuItem parent;
    TMenuItem& a = addRadio(parent, "A", 2, true);
    TMenuItem& b = addItem(parent, "B");
    b.SetGroupIndex(2);
    b.SetChecked(true);
    QVERIFY(a.Checked()); // b is no radio entry yet

    // A checked record that turns into a radio entry acts like one that has just been checked: the
    // record being changed keeps its mark and its mate A gives way.
    b.SetRadioItem(true);
    QVERIFY(!a.Checked());
    QVERIFY(b.Checked());
}

void TestMenuRules::checkedRadioMovingGroupUnchecksNewMates_data()
{
    QTest::addColumn<int>("groupOfB");
    QTest::addColumn<int>("newGroupOfA");
    QTest::addColumn<int>("raisedGroupOfB");

    QTest::newRow("into the group of a later mate") << 2 << 2 << 2;
    // Moving A from 1 to 3 first lifts B from 2 to 3. Only this lift makes them mates, so the
    // marks have to be settled after the lift.
    QTest::newRow("raising a later checked mate into its group") << 2 << 3 << 3;
}

// The record whose group index is set keeps its mark; its new mates lose theirs, also a checked
// one that the change raised into the group.
void TestMenuRules::checkedRadioMovingGroupUnchecksNewMates()
{
    QFETCH(int, groupOfB);
    QFETCH(int, newGroupOfA);
    QFETCH(int, raisedGroupOfB);
    TMenuItem parent;
    TMenuItem& a = addRadio(parent, "A", 1, true);
    // Both records can be checked at this point because they start in different groups, 1 and 2.
    TMenuItem& b = addRadio(parent, "B", static_cast<std::uint8_t>(groupOfB), true);

    a.SetGroupIndex(static_cast<std::uint8_t>(newGroupOfA));
    QVERIFY(a.Checked());
    QVERIFY(!b.Checked());
    QCOMPARE(b.GroupIndex(), raisedGroupOfB);
}

// The record whose group index is set has no mark: the first checked radio entry that the change
// raises into a group keeps its mark, and a checked mate already in that group loses its own.
void TestMenuRules::uncheckedRecordRaisingCheckedRadioKeepsOneMark()
{
    TMenuItem parent;
    TMenuItem& a = addRadio(parent, "A", 1);
    TMenuItem& b = addRadio(parent, "B", 2, true);
    TMenuItem& c = addRadio(parent, "C", 3, true);

    // Lifting A from 1 to 3 brings B along from 2 to 3, where C already is. Two marks meet in one
    // group and neither belongs to the record being set. B comes first, so C loses its mark.
    a.SetGroupIndex(3);
    QCOMPARE(b.GroupIndex(), 3);
    QVERIFY(!a.Checked());
    QVERIFY(b.Checked());
    QVERIFY(!c.Checked());
}

void TestMenuRules::addingCheckedRadioUnchecksEarlierMate()
{
    TMenuItem parent;
    TMenuItem& a = addRadio(parent, "A", 3, true);
    // B arrives already checked. The newcomer wins over the mate that was there before it.
    TMenuItem& b = addRadio(parent, "B", 3, true);
    QVERIFY(!a.Checked());
    QVERIFY(b.Checked());
}

void TestMenuRules::choosingAutoCheckRadioGroup()
{
    TMainMenu menu;
    TMenuItem& language = addItem(menu.Items(), "Language");
    std::vector<TMenuItem*> items;
    for (const char* name : {"English1", "French1", "Spanish1", "Polish1"})
        items.push_back(&addRadio(language, name, 99, false, true));
    // Lists the checked names in the order of the items, so one comparison shows both who has the
    // mark and that nobody else does.
    const auto checkedNames = [&items] {
        QStringList names;
        for (const TMenuItem* item : items)
            if (item->Checked())
                names << QString::fromStdString(item->Name());
        return names;
    };

    QCOMPARE(checkedNames(), QStringList{});
    items[2]->Click();
    QCOMPARE(checkedNames(), QStringList{"Spanish1"});
    items[3]->Click();
    QCOMPARE(checkedNames(), QStringList{"Polish1"});
    // Choosing the checked entry again clears it, so an autocheck radio group can end up without a
    // mark.
    items[3]->Click();
    QCOMPARE(checkedNames(), QStringList{});

    // A plain autocheck entry toggles too.
    TMenuItem& ruler = addItem(language, "Ruler");
    ruler.SetAutoCheck(true);
    ruler.Click();
    QVERIFY(ruler.Checked());
    ruler.Click();
    QVERIFY(!ruler.Checked());
}

void TestMenuRules::choosingDisabledDoesNothing()
{
    TMainMenu menu;
    TMenuItem& title = addItem(menu.Items(), "Title");
    TMenuItem& a = addRadio(title, "A", 1, true, true);
    TMenuItem& b = addRadio(title, "B", 1, false, true);
    // Autocheck is on for both entries, so being disabled is the only thing that can stop a
    // choice. If B reacted it would take the mark from A; if A reacted it would clear its own.
    b.SetEnabled(false);
    a.SetEnabled(false);

    b.Click();
    QVERIFY(a.Checked());
    QVERIFY(!b.Checked());
    a.Click();
    QVERIFY(a.Checked());
}

void TestMenuRules::choosingRadioWithoutAutoCheckChangesNothing()
{
    TMainMenu menu;
    TMenuItem& level = addItem(menu.Items(), "Menu1");
    TMenuItem& full = addRadio(level, "Full1", 48, true);
    TMenuItem& simple = addRadio(level, "Basic1", 48);
    TMenuItem& ruler = addItem(level, "ViewRuler");
    ruler.SetChecked(true);

    // Without autocheck the mark is left to whoever handles the choice. One unchecked radio entry,
    // one checked radio entry and one checked plain entry are chosen, and none of the marks may
    // move.
    simple.Click();
    full.Click();
    ruler.Click();
    QVERIFY(full.Checked());
    QVERIFY(!simple.Checked());
    QVERIFY(ruler.Checked());
}

void TestMenuRules::effectiveSettings_data()
{
    // Flags of root, middle and leaf: A automatic, M manual, P parent.
    QTest::addColumn<QString>("chain");
    QTest::addColumn<char>("expected");

    // The search goes from the leaf upwards and stops at the first value that isn't parent. Here
    // there is none, not even at the root, and the result is automatic.
    QTest::newRow("parent all the way, root counts as automatic") << "PPP" << 'A';
    QTest::newRow("manual root inherited") << "MPP" << 'M';
    // Leaf and middle both pass the question on, so the root's manual value decides.
    QTest::newRow("middle overrides the root") << "AMP" << 'M';
    QTest::newRow("own value wins") << "MMA" << 'A';
    QTest::newRow("automatic middle under parent root") << "PAP" << 'A';
}

void TestMenuRules::effectiveSettings()
{
    QFETCH(QString, chain);
    QFETCH(char, expected);

    TMenuItem root;
    TMenuItem& middle = addItem(root, "Middle");
    TMenuItem& leaf = addItem(middle, "Leaf");
    TMenuItem* items[] = {&root, &middle, &leaf};
    for (int i = 0; i < 3; ++i) {
        const TMenuAutoFlag flag = flagOf(chain.at(i).toLatin1());
        // The same flag goes into both settings, so one table checks that each of them resolves by
        // the same rule.
        items[i]->SetAutoHotkeys(flag);
        items[i]->SetAutoLineReduction(flag);
    }
    QCOMPARE(leaf.EffectiveAutoHotkeys(), flagOf(expected));
    QCOMPARE(leaf.EffectiveAutoLineReduction(), flagOf(expected));
    // The stored value is not rewritten by resolving it.
    QCOMPARE(leaf.AutoHotkeys(), flagOf(chain.at(2).toLatin1()));
}

void TestMenuRules::mainMenuKnowsTwoValues()
{
    TMainMenu menu;
    QCOMPARE(menu.Items().AutoHotkeys(), TMenuAutoFlag::maAutomatic);
    QCOMPARE(menu.Items().AutoLineReduction(), TMenuAutoFlag::maAutomatic);

    TMenuItem& title = addItem(menu.Items(), "Title");
    TMenuItem& entry = addItem(title, "Entry");
    // Set on the menu, the value reaches the entry two levels down because title and entry keep
    // the inheriting default. The line reduction setting is separate and stays automatic.
    menu.SetAutoHotkeys(TMenuAutoFlag::maManual);
    QCOMPARE(entry.EffectiveAutoHotkeys(), TMenuAutoFlag::maManual);
    QCOMPARE(entry.EffectiveAutoLineReduction(), TMenuAutoFlag::maAutomatic);

    // A main menu has nothing above it to inherit from, so parent is turned into automatic. The
    // value was manual just before, which shows that the call isn't simply ignored.
    menu.SetAutoHotkeys(TMenuAutoFlag::maParent);
    QCOMPARE(menu.AutoHotkeys(), TMenuAutoFlag::maAutomatic);
    menu.SetAutoLineReduction(TMenuAutoFlag::maParent);
    QCOMPARE(menu.AutoLineReduction(), TMenuAutoFlag::maAutomatic);
}

void TestMenuRules::beforeOpen_data()
{
    QTest::addColumn<char>("menuFlag");
    QTest::addColumn<char>("ownerFlag");
    QTest::addColumn<bool>("reduces");

    QTest::newRow("automatic menu, owner inherits") << 'A' << 'P' << true;
    QTest::newRow("manual menu, owner inherits") << 'M' << 'P' << false;
    // The owner's own value counts before the menu's, so this one submenu is reduced although the
    // menu is manual.
    QTest::newRow("manual menu, automatic owner") << 'M' << 'A' << true;
    QTest::newRow("automatic menu, manual owner") << 'A' << 'M' << false;
}

void TestMenuRules::beforeOpen()
{
    QFETCH(char, menuFlag);
    QFETCH(char, ownerFlag);
    QFETCH(bool, reduces);

    TMainMenu menu;
    menu.SetAutoLineReduction(flagOf(menuFlag));
    TMenuItem& title = addItem(menu.Items(), "Title");
    TMenuItem& owner = addItem(title, "Owner");
    owner.SetAutoLineReduction(flagOf(ownerFlag));
    addChildren(owner, "- E - - E -");
    Recorder recorder;
    menu.SetObserver(&recorder);

    // When reduction applies, three separators are hidden: the leading one, the first of the pair
    // and the trailing one. They are reported as a single change of Owner's rows.
    menu.BeforeOpen(owner);
    QCOMPARE(layoutOf(owner), reduces ? QString("_ E _ - E _") : QString("- E - - E -"));
    QCOMPARE(recorder.events, reduces ? QStringList{"rows Owner"} : QStringList{});
    // Opening again changes nothing more.
    recorder.events.clear();
    menu.BeforeOpen(owner);
    QCOMPARE(recorder.events, QStringList{});
}

void TestMenuRules::beforeOpenChoosesOwner()
{
    TMainMenu menu;
    TMenuItem& title = addItem(menu.Items(), "Title");
    TMenuItem& owner = addItem(title, "Owner");
    addItem(owner, "Child");
    owner.SetAutoCheck(true);

    // Opening a submenu also counts as choosing its owner. With autocheck on, the mark therefore
    // flips on each opening: on at the first, off at the second.
    menu.BeforeOpen(owner);
    QVERIFY(owner.Checked());
    menu.BeforeOpen(owner);
    QVERIFY(!owner.Checked());
    // The mark is off at this point, so a choice that got through would turn it on. A disabled
    // owner isn't chosen.
    owner.SetEnabled(false);
    menu.BeforeOpen(owner);
    QVERIFY(!owner.Checked());
}

void TestMenuRules::beforeOpenIgnoresForeignRecords()
{
    TMainMenu menu;
    menu.Items().SetAutoCheck(true);
    addChildren(menu.Items(), "- E");
    TMenuItem stray;
    stray.SetAutoCheck(true);
    addChildren(stray, "- E");

    // Neither the menu's own root nor a record outside the menu is a submenu that this menu can
    // open. Both have autocheck and a leading separator, so being chosen or reduced by mistake
    // would show in the checks below.
    menu.BeforeOpen(menu.Items());
    menu.BeforeOpen(stray);
    QCOMPARE(layoutOf(menu.Items()), QString("- E"));
    QVERIFY(!menu.Items().Checked());
    QVERIFY(!stray.Checked());
    QCOMPARE(layoutOf(stray), QString("- E"));
}

void TestMenuRules::menuBarBuildReducesTitles()
{
    TMainMenu automatic;
    addChildren(automatic.Items(), "- E - - E");
    // Building the bar is what reduces the titles. BeforeOpen can't do it, because it leaves the
    // root alone.
    automatic.BuildMenuBar();
    QCOMPARE(layoutOf(automatic.Items()), QString("_ E _ - E"));

    TMainMenu manual;
    manual.SetAutoLineReduction(TMenuAutoFlag::maManual);
    addChildren(manual.Items(), "- E - - E");
    manual.BuildMenuBar();
    QCOMPARE(layoutOf(manual.Items()), QString("- E - - E"));
}

void TestMenuRules::findByShortCutDepthFirst()
{
    const TShortCut ctrlS = scCtrl | 'S';
    TMainMenu menu;
    // The root carries the same shortcut as two of its descendants, to show that the search starts
    // with its children.
    menu.Items().SetShortCut(ctrlS);
    TMenuItem& title = addItem(menu.Items(), "Title");
    TMenuItem& sub = addItem(title, "Sub");
    TMenuItem& deep = addItem(sub, "Deep");
    deep.SetShortCut(ctrlS);
    // Being hidden doesn't take an entry out of the search: Deep is still the first match.
    deep.SetVisible(false);
    TMenuItem& after = addItem(title, "After");
    after.SetShortCut(ctrlS);
    TMenuItem& other = addItem(menu.Items(), "Other");
    other.SetShortCut(scCtrl | 'L');

    // Sub's children are searched before Sub's next sibling, so Deep is found ahead of After
    // although it lies one level lower.
    QCOMPARE(menu.FindItemByShortCut(ctrlS), &deep);
    deep.SetShortCut(0);
    QCOMPARE(menu.FindItemByShortCut(ctrlS), &after);
    QCOMPARE(menu.FindItemByShortCut(scCtrl | 'L'), &other);
    QCOMPARE(menu.FindItemByShortCut(scAlt | 'S'), nullptr);
    // Zero means no shortcut. Deep holds exactly that value by now, yet a search for zero must not
    // return it.
    QCOMPARE(menu.FindItemByShortCut(0), nullptr);
    after.SetShortCut(0);
    QCOMPARE(menu.FindItemByShortCut(ctrlS), nullptr); // the root is never found
}

void TestMenuRules::findByNameIgnoresCase()
{
    TMainMenu menu;
    TMenuItem& title = addItem(menu.Items(), "File1");
    TMenuItem& save = addItem(title, "Save1");
    QCOMPARE(menu.FindItemByName("SAVE1"), &save);
    QCOMPARE(menu.FindItemByName("file1"), &title);
    // Only letter case is ignored; the whole name has to match. Neither a shorter beginning nor a
    // longer name finds Save1.
    QCOMPARE(menu.FindItemByName("Save"), nullptr);
    QCOMPARE(menu.FindItemByName("Save12"), nullptr);
}

void TestMenuRules::rowLabels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("submenu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("shortCut");
    QTest::addColumn<QString>("label");
    QTest::addColumn<RowKind>("kind");

    QTest::newRow("entry with Ctrl+S")
        << 2 << false << "Save" << 16467 << "Save\tCtrl+S" << RowKind::Plain;
    QTest::newRow("level 3 entry with F3")
        << 3 << false << "Notes..." << 114 << "Notes...\tF3" << RowKind::Plain;
    QTest::newRow("entry without shortcut")
        << 2 << false << "Save as..." << 0 << "Save as..." << RowKind::Plain;
    // A title in the menu bar, level 1, shows no shortcut text even if it has a shortcut, so the
    // label has no tab.
    QTest::newRow("title with a shortcut shows none")
        << 1 << false << "Project" << 16467 << "Project" << RowKind::Plain;
    QTest::newRow("submenu entry with a shortcut shows none")
        << 2 << true << "Export" << 16467 << "Export" << RowKind::Submenu;
    // The key has no name, so its shortcut text is empty but still present. The label keeps the
    // tab, unlike an entry whose shortcut is 0.
    QTest::newRow("unnamed key keeps the tab")
        << 2 << false << "Odd" << (scCtrl | 0xFF) << "Odd\t" << RowKind::Plain;
    QTest::newRow("ampersands as stored")
        << 2 << false << "Step 2 && 3" << 0 << "Step 2 && 3" << RowKind::Plain;
    // A separator gives neither its hyphen nor its shortcut to the row, so the label is empty.
    QTest::newRow("separator shows no text")
        << 2 << false << "-" << 16467 << "" << RowKind::Separator;
    QTest::newRow("a caption of two hyphens is an entry")
        << 2 << false << "--" << 0 << "--" << RowKind::Plain;
}

void TestMenuRules::rowLabels()
{
    QFETCH(int, level);
    QFETCH(bool, submenu);
    QFETCH(QString, caption);
    QFETCH(int, shortCut);
    QFETCH(QString, label);
    QFETCH(RowKind, kind);

    TMainMenu menu;
    TMenuItem* parent = &menu.Items();
    // Adds one record for each level above the item. For level 3 these are Up1 and Up2; for level
    // 1 there are none and the item goes straight into the bar.
    for (int i = 1; i < level; ++i)
        parent = &addItem(*parent, "Up" + std::to_string(i));
    TMenuItem& item = addItem(*parent, "Item", caption.toStdString());
    item.SetShortCut(static_cast<TShortCut>(shortCut));
    if (submenu)
        addItem(item, "Child");
    QCOMPARE(item.Level(), level);

    const ShownRow row = menu.RowOf(item);
    QCOMPARE(row.item, &item);
    QCOMPARE(row.kind, kind);
    QCOMPARE(QString::fromStdString(shownLabel(row)), label);
}

void TestMenuRules::shownRowsLeaveHiddenOut()
{
    TMainMenu menu;
    TMenuItem& title = addItem(menu.Items(), "Title");
    addItem(title, "A");
    addItem(title, "Hidden").SetVisible(false);
    TMenuItem& radio = addRadio(title, "Radio", 1, true);
    // A disabled entry stays among the shown rows and is only marked as not enabled. Hidden is
    // what removes a row.
    radio.SetEnabled(false);
    addItem(title, "N1", "-");
    // The child is what makes Sub a submenu row; without it the row would be a plain one.
    addItem(addItem(title, "Sub"), "Child");

    const std::vector<ShownRow> rows = menu.ShownRows(title);
    QStringList names;
    for (const ShownRow& row : rows)
        names << QString::fromStdString(row.item->Name());
    QCOMPARE(names, (QStringList{"A", "Radio", "N1", "Sub"}));
    QVERIFY(!rows[0].checked && !rows[0].radio && rows[0].enabled);
    QVERIFY(rows[1].checked && rows[1].radio && !rows[1].enabled);
    QCOMPARE(rows[2].kind, RowKind::Separator);
    QCOMPARE(rows[3].kind, RowKind::Submenu);
}

void TestMenuRules::observerTold_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("new caption") << "caption" << QStringList{"row Save"};
    QTest::newRow("same caption") << "same caption" << QStringList{};
    QTest::newRow("shortcut") << "shortcut" << QStringList{"row Save"};
    QTest::newRow("image index") << "image" << QStringList{"row Save"};
    QTest::newRow("disabled") << "disable" << QStringList{"row Save"};
    // Hiding changes which rows the menu has, so the report names the owner, File, and not the
    // hidden entry.
    QTest::newRow("hidden entry changes its menu's rows") << "hide" << QStringList{"rows File"};
    QTest::newRow("hidden title changes the bar") << "hide title" << QStringList{"rows Root"};
    QTest::newRow("child added") << "add" << QStringList{"rows File"};
    // The record that was set is reported first and the mate that lost its mark second. B was
    // unchecked all along, so nothing is said about it.
    QTest::newRow("radio checked unchecks its checked mate")
        << "check radio" << QStringList{"row C", "row A"};
    QTest::newRow("chosen autocheck radio") << "choose radio" << QStringList{"row C", "row A"};
    QTest::newRow("hint and tag are not shown") << "hint" << QStringList{};
    QTest::newRow("failed group index") << "bad group" << QStringList{};
}

void TestMenuRules::observerTold()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, events);

    TMainMenu menu;
    // The root gets a name so that a change to the bar can be recognised in the events as "rows
    // Root".
    menu.Items().SetName("Root");
    TMenuItem& file = addItem(menu.Items(), "File");
    TMenuItem& save = addItem(file, "Save");
    TMenuItem& level = addItem(file, "Level");
    addRadio(level, "A", 4, true, true);
    addRadio(level, "B", 4, false, true);
    TMenuItem& c = addRadio(level, "C", 4, false, true);
    Recorder recorder;
    menu.SetObserver(&recorder);

    // The final branch fails on an unknown operation. Without it a mistyped name would do nothing
    // and pass in the rows that expect no events.
    if (operation == "caption")
        save.SetCaption("Save all");
    else if (operation == "same caption")
        save.SetCaption("Save");
    else if (operation == "shortcut")
        save.SetShortCut(16467);
    else if (operation == "image")
        save.SetImageIndex(3);
    else if (operation == "disable")
        save.SetEnabled(false);
    else if (operation == "hide")
        save.SetVisible(false);
    else if (operation == "hide title")
        file.SetVisible(false);
    else if (operation == "add")
        addItem(file, "Extra");
    else if (operation == "check radio")
        c.SetChecked(true);
    else if (operation == "choose radio")
        c.Click();
    else if (operation == "hint") {
        // Three setters share this case, since none of the values they store is part of a shown
        // row.
        save.SetHint("hint");
        save.SetTag(-1);
        save.SetHelpContext(900);
    } else if (operation == "bad group")
        QVERIFY_THROWS_EXCEPTION(EMenuError, c.SetGroupIndex(1));
    else
        QFAIL("unknown operation");
    QCOMPARE(recorder.events, events);
}

// Runs the tests without creating an application object, so nothing in this class may depend on
// one or on a running event loop.
QTEST_APPLESS_MAIN(TestMenuRules)
#include "tst_menurules.moc"
