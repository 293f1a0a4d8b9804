// The model's side of shortcut keys, hints and help on small trees built in code: which records a
// shortcut code chooses and in what order, when the key counts as consumed, the long part of a
// hint, and which help context a help request asks for.
#include "menu/help_and_hints.h"
#include "menu/main_menu.h"
#include "menu/menu_item.h"

#include <QtTest>

#include <memory>
#include <string>

using namespace menu;

namespace {

constexpr TShortCut kF3 = 114;
constexpr TShortCut kCtrlB = scCtrl | 'B';
constexpr TShortCut kCtrlD = scCtrl | 'D';
constexpr TShortCut kCtrlE = scCtrl | 'E';
constexpr TShortCut kCtrlH = scCtrl | 'H';
// No record in the tree gets this one; it stands for a code that finds nothing.
constexpr TShortCut kCtrlQ = scCtrl | 'Q';
constexpr TShortCut kCtrlS = scCtrl | 'S';
constexpr TShortCut kCtrlT = scCtrl | 'T';

// Adds a record whose name is also its caption. The parent takes ownership, so the reference
// returned stays usable as long as the tree does. It lets a caller set further properties or hang
// children below it. The default code 0 means no shortcut.
TMenuItem& addItem(TMenuItem& parent, const std::string& name, TShortCut shortCut = 0)
{
    auto item = std::make_unique<TMenuItem>();
    item->SetName(name);
    item->SetCaption(name);
    item->SetShortCut(shortCut);
    return parent.Add(std::move(item));
}

// Notes the records chosen, in order.
class ChoiceRecorder : public MenuObserver {
public:
    // Row changes, such as those from check marks, are left out so that the list holds choices
    // only.
    void RowChanged(TMenuItem&) override {}
    void RowsChanged(TMenuItem&) override {}
    void ItemChosen(TMenuItem& item) override
    {
        chosen << QString::fromStdString(item.Name());
    }
    // Grows in the order of the calls, which is what the tests compare: titles first, then the
    // records below them.
    QStringList chosen;
};

// Covers the whole tree, hidden and disabled records too. Names come in walk order, a record
// before its children, so expected lists have to be written that way ("Sub", then "Deep").
QStringList checkedNames(const TMenuItem& root)
{
    QStringList names;
    ForEachItem(root, [&names](const TMenuItem& item) {
        if (item.Checked())
            names << QString::fromStdString(item.Name());
    });
    return names;
}

} // namespace

// Each test builds its own tree, so there is no shared fixture to reset. The shortcut tests look
// at three results of one key press: whether it was consumed, which records were chosen, and which
// were left checked.
class TestShortCutRule : public QObject {
    Q_OBJECT

private slots:
    void shortCut_data();
    void shortCut();
    void autoCheckOnPathTogglesEachPress();

    void longHint_data();
    void longHint();
    void helpContext_data();
    void helpContext();
};

void TestShortCutRule::shortCut_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("altGr");
    // The return value of HandleShortCut. It follows from a record having the code, not from
    // something being chosen: the row for the disabled title expects true with an empty list.
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("checked");

    // The tree of the test (see shortCut()): A > A1 Ctrl+S, A > Sub (autocheck) Ctrl+B > Deep
    // (autocheck) F3 and Twin Ctrl+B; hidden H > hidden H1 Ctrl+H; C > disabled Off > Below
    // (autocheck) Ctrl+D, C > Late F3, C > disabled Dead Ctrl+E; disabled D > D1 Ctrl+T.
    QTest::newRow("plain entry: title, then entry")
        << int(kCtrlS) << false << true << QStringList{"A", "A1"} << QStringList{};
    // Deep lies three levels down under A, Late two levels down under C, and both have F3. The
    // search finishes A before it reaches C, so Deep wins. Each record on the path is then chosen
    // from the top, and the two with autocheck, Sub and Deep, toggle.
    QTest::newRow("tie goes to the earlier record depth first, not the shallower one")
        << int(kF3) << false << true << QStringList{"A", "Sub", "Deep"}
        << QStringList{"Sub", "Deep"};
    // Twin, a child of Sub, has the same code. Sub is met first, and the path ends there, so
    // neither Twin nor Deep is chosen.
    QTest::newRow("a record before its own children")
        << int(kCtrlB) << false << true << QStringList{"A", "Sub"} << QStringList{"Sub"};
    // Being hidden stops neither the search nor the choosing; only being disabled does, as the
    // next rows show.
    QTest::newRow("hidden entry of a hidden menu is found and chosen")
        << int(kCtrlH) << false << true << QStringList{"H", "H1"} << QStringList{};
    // Below is enabled and has autocheck, but its parent Off is disabled. C is chosen, the walk
    // stops at Off, and Below stays unchecked.
    QTest::newRow("disabled record on the path ends the walk, key consumed")
        << int(kCtrlD) << false << true << QStringList{"C"} << QStringList{};
    QTest::newRow("disabled record itself is not chosen, key consumed")
        << int(kCtrlE) << false << true << QStringList{"C"} << QStringList{};
    QTest::newRow("disabled title: nothing chosen, key consumed")
        << int(kCtrlT) << false << true << QStringList{} << QStringList{};
    // The code is that of the first row, so only the AltGr flag can make the difference; the key
    // is left for typing.
    QTest::newRow("AltGr held: not a shortcut")
        << int(kCtrlS) << true << false << QStringList{} << QStringList{};
    QTest::newRow("code no record has")
        << int(kCtrlQ) << false << false << QStringList{} << QStringList{};
    QTest::newRow("modifiers must match exactly")
        << int(scShift | kCtrlS) << false << false << QStringList{} << QStringList{};
    QTest::newRow("same key without its modifier")
        << int('S') << false << false << QStringList{} << QStringList{};
    // addItem() gives records code 0 unless told otherwise, so a bare comparison would match A,
    // the first one. Zero has to be refused before any search.
    QTest::newRow("code zero is no shortcut, though most records carry it")
        << 0 << false << false << QStringList{} << QStringList{};
}

void TestShortCutRule::shortCut()
{
    QFETCH(int, code);
    QFETCH(bool, altGr);
    QFETCH(bool, consumed);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, checked);

    // Built anew for each row, since the presses leave check marks behind.
    TMainMenu menu;
    TMenuItem& root = menu.Items();
    TMenuItem& a = addItem(root, "A");
    addItem(a, "A1", kCtrlS);
    TMenuItem& sub = addItem(a, "Sub", kCtrlB);
    sub.SetAutoCheck(true);
    // Autocheck is set on records along the paths so that choosing one leaves a visible mark, and
    // not choosing one leaves none.
    addItem(sub, "Deep", kF3).SetAutoCheck(true);
    addItem(sub, "Twin", kCtrlB);
    TMenuItem& hidden = addItem(root, "H");
    hidden.SetVisible(false);
    addItem(hidden, "H1", kCtrlH).SetVisible(false);
    TMenuItem& c = addItem(root, "C");
    TMenuItem& off = addItem(c, "Off");
    off.SetEnabled(false);
    addItem(off, "Below", kCtrlD).SetAutoCheck(true);
    // Has to come after Deep in the tree: it is the loser of the F3 tie.
    addItem(c, "Late", kF3).SetAutoCheck(true);
    TMenuItem& dead = addItem(c, "Dead", kCtrlE);
    dead.SetEnabled(false);
    // With autocheck on, a record wrongly chosen although disabled would turn up in the checked
    // list as well as in the chosen one.
    dead.SetAutoCheck(true);
    TMenuItem& d = addItem(root, "D");
    d.SetEnabled(false);
    addItem(d, "D1", kCtrlT).SetAutoCheck(true);

    ChoiceRecorder recorder;
    // Attached only after the tree is complete, so the recorder hears of nothing but the key
    // press.
    menu.SetObserver(&recorder);
    QCOMPARE(menu.HandleShortCut(static_cast<TShortCut>(code), altGr), consumed);
    QCOMPARE(recorder.chosen, chosen);
    QCOMPARE(checkedNames(root), checked);
    // The menu holds a plain pointer, and the recorder, declared later, is destroyed first; this
    // detaches it before that.
    menu.SetObserver(nullptr);
}

void TestShortCutRule::autoCheckOnPathTogglesEachPress()
{
    TMainMenu menu;
    TMenuItem& title = addItem(menu.Items(), "T");
    TMenuItem& entry = addItem(title, "Toggle", kF3);
    entry.SetAutoCheck(true);
    entry.SetRadioItem(true);
    TMenuItem& mate = addItem(title, "Mate");
    mate.SetRadioItem(true);
    // Checked from the start, so that the first press has a mark to take away.
    mate.SetChecked(true);

    QVERIFY(menu.HandleShortCut(kF3));
    QVERIFY(entry.Checked());
    QVERIFY(!mate.Checked()); // the radio rule follows the choosing rule
    // The second press clears the entry and gives the mark back to nobody: after it, neither
    // record of the group is checked.
    QVERIFY(menu.HandleShortCut(kF3));
    QVERIFY(!entry.Checked());
    QVERIFY(!mate.Checked());
}

// The long part is what follows the first bar, or the whole hint if there is none.
void TestShortCutRule::longHint_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("longPart");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no bar: all of it") << "-1"
                                       << "-1";
    QTest::newRow("short and long") << "Save|Saves the project"
                                    << "Saves the project";
    // The cut is at index 1 and the later bar is ordinary text, so "b|c" stays whole.
    QTest::newRow("only the first bar splits") << "a|b|c"
                                               << "b|c";
    QTest::newRow("nothing before the bar") << "|long"
                                            << "long";
    // A bar with nothing after it gives an empty result and doesn't fall back to "short".
    QTest::newRow("nothing after the bar") << "short|"
                                           << "";
}

void TestShortCutRule::longHint()
{
    QFETCH(QString, hint);
    QFETCH(QString, longPart);
    QCOMPARE(QString::fromStdString(GetLongHint(hint.toStdString())), longPart);
}

// The search goes from the row up through its parents and then to the menu's owner; the first
// context that isn't 0 wins, and 0 at the end means none.
void TestShortCutRule::helpContext_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("context");

    // The tree of the test (see helpContext()), contexts in brackets:
    // T > S [50] > R1 [7], R2, Neg [-3]; T > U > R3, U > V > R4; W [30] > X.
    QTest::newRow("row's own context") << "R1"
                                       << "S" << 7;
    QTest::newRow("from the row's parent") << "R2"
                                           << "S" << 50;
    QTest::newRow("from a title two levels up") << "X"
                                                << "W" << 30;
    QTest::newRow("none anywhere") << "R3"
                                   << "U" << 0;
    QTest::newRow("none anywhere, deeper") << "R4"
                                           << "V" << 0;
    // R2 has no context, its parent S has 50, and the owner W has 30. The result is 50, since the
    // owner is asked only after the row's whole path.
    QTest::newRow("the row's ancestors before the menu's owner") << "R2"
                                                                 << "W" << 50;
    // R4, V, U and T are all 0, so this time the owner's 30 is reached.
    QTest::newRow("menu's owner when the row's path has none") << "R4"
                                                               << "W" << 30;
    QTest::newRow("no row: the menu's owner") << ""
                                              << "S" << 50;
    QTest::newRow("no row, no owner") << ""
                                      << "" << 0;
    // The test has to be "not 0" and not "greater than 0": with the latter, Neg would be passed
    // over and S would give 50.
    QTest::newRow("a negative context is one") << "Neg"
                                               << "S" << -3;
}

void TestShortCutRule::helpContext()
{
    QFETCH(QString, row);
    QFETCH(QString, owner);
    QFETCH(int, context);

    TMainMenu menu;
    TMenuItem& t = addItem(menu.Items(), "T");
    TMenuItem& s = addItem(t, "S");
    s.SetHelpContext(50);
    addItem(s, "R1").SetHelpContext(7);
    addItem(s, "R2");
    addItem(s, "Neg").SetHelpContext(-3);
    TMenuItem& u = addItem(t, "U");
    addItem(u, "R3");
    // V is made under U and R4 under V in one go, as addItem() returns the new record.
    addItem(addItem(u, "V"), "R4");
    TMenuItem& w = addItem(menu.Items(), "W");
    w.SetHelpContext(30);
    addItem(w, "X");

    // An empty name in the table becomes a null pointer, which is how "no row" and "no owner"
    // reach the function.
    const auto find = [&menu](const QString& name) {
        return name.isEmpty() ? nullptr : menu.FindItemByName(name.toStdString());
    };
    // A mistyped row name would also give null and quietly test the "no row" case; this check
    // stops it.
    QVERIFY(row.isEmpty() || find(row));
    QCOMPARE(EffectiveHelpContext(find(row), find(owner)), context);
}

QTEST_APPLESS_MAIN(TestShortCutRule)
#include "tst_shortcutrule.moc"
