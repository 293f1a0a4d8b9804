// A long seeded random run on the real iconbench window, offscreen: menus opened and closed
// through the menu bar and the popups, rows highlighted and chosen, F1 on rows (each ends in the
// help error box, answered here), shortcut keys, AltGr combinations and keys nobody handles. After
// every step the model must still keep its rules and the program must still answer.
//
// BENCH_MONKEY_SEED picks the run (default 1); BENCH_MONKEY_STEPS its length (default 100000).
// A failure names the seed and the step, so that the run can be repeated.
#include "app/bar/menu_bar.h"
#include "app/binding/menu_bar_sync.h"
#include "app/shell/application.h"
#include "app/window/form32.h"

#include "carried_texts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <array>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <vector>

using menu::TMenuItem;

namespace {

// The text that randomSteps compares with every message box it meets. A box with any other text
// counts as a fault, so this string must match the program's help error exactly.
const char* const kHelpError = "No context-sensitive help installed.";

// The message handler in place before quietHandler. It receives every message that is not filtered
// out, and cleanupTestCase installs it again.
QtMessageHandler testHandler = nullptr;

// The offscreen platform says on every popup that it cannot grab or raise; the rest goes on.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        testHandler(type, context, message);
}

// An unset variable, or one that does not read as a whole unsigned number, gives the fallback:
// "12x" yields the default, while "0" is accepted as 0, which for the step count means the loop
// never runs.
std::uint32_t envNumber(const char* name, std::uint32_t fallback)
{
    bool ok = false;
    const std::uint32_t value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? value : fallback;
}

// Every field of a record that a step may not change, and the two that it may.
struct RecordState {
    // Records are known by address, so a record replaced by an equal copy also counts as a change.
    const TMenuItem* item;
    const TMenuItem* parent;
    // Kept in order, so a reordering of the rows shows as well as an added or lost one.
    std::vector<const TMenuItem*> children;
    std::string name, caption, hint;
    // Only the address is compared. The picture's content is not looked at.
    const void* bitmap;
    std::int32_t imageIndex, tag, helpContext;
    std::uint16_t shortCut;
    std::uint8_t groupIndex;
    menu::TMenuAutoFlag autoHotkeys, autoLineReduction;
    // Of these five, checked and visible are the two that a step may change. randomSteps judges
    // them by rules of their own.
    bool radio, autoCheck, enabled, checked, visible;
};

// Copies the fields of the records into a flat list in the order ForEachItem visits them. Two
// snapshots are compared index by index, so they pair up only while that order and the number of
// records stay the same.
std::vector<RecordState> snapshot(const TMenuItem& root)
{
    std::vector<RecordState> records;
    menu::ForEachItem(root, [&records](const TMenuItem& item) {
        // The initialiser is positional: its order must follow the declaration of RecordState. The
        // empty braces stand for children, filled in by the loop below.
        RecordState s{&item,
                      item.Parent(),
                      {},
                      item.Name(),
                      item.Caption(),
                      item.Hint(),
                      item.Bitmap().get(),
                      item.ImageIndex(),
                      item.Tag(),
                      item.HelpContext(),
                      item.ShortCut(),
                      item.GroupIndex(),
                      item.AutoHotkeys(),
                      item.AutoLineReduction(),
                      item.RadioItem(),
                      item.AutoCheck(),
                      item.Enabled(),
                      item.Checked(),
                      item.Visible()};
        for (int i = 0; i < item.Count(); ++i)
            s.children.push_back(&item.Items(i));
        records.push_back(std::move(s));
    });
    return records;
}

// Leaves out checked and visible on purpose. A new field in RecordState is watched only once it is
// added here too.
bool sameFixedFields(const RecordState& a, const RecordState& b)
{
    return a.item == b.item && a.parent == b.parent && a.children == b.children &&
           a.name == b.name && a.caption == b.caption && a.hint == b.hint && a.bitmap == b.bitmap &&
           a.imageIndex == b.imageIndex && a.tag == b.tag && a.helpContext == b.helpContext &&
           a.shortCut == b.shortCut && a.groupIndex == b.groupIndex &&
           a.autoHotkeys == b.autoHotkeys && a.autoLineReduction == b.autoLineReduction &&
           a.radio == b.radio && a.autoCheck == b.autoCheck && a.enabled == b.enabled;
}

// Two different records are mates when they share a parent, are both radio items and have the same
// group index. A record is not its own mate, so callers may pass the same one twice.
bool radioMates(const TMenuItem& a, const TMenuItem& b)
{
    return &a != &b && a.Parent() == b.Parent() && a.RadioItem() && b.RadioItem() &&
           a.GroupIndex() == b.GroupIndex();
}

// Stands between the menu and the binding and notes the records chosen.
class ChoiceRecorder : public menu::MenuObserver {
public:
    // Reads the current observer before taking its place, so it must be built once the binding is
    // already installed. Every notification is forwarded through next_, so the window keeps
    // following the model.
    explicit ChoiceRecorder(menu::TMainMenu& menu) : menu_(menu), next_(menu.Observer())
    {
        menu_.SetObserver(this);
    }
    // Gives the menu its former observer back, also when a failed check leaves randomSteps early.
    // The menu must therefore outlive the recorder.
    ~ChoiceRecorder() override { menu_.SetObserver(next_); }
    void RowChanged(TMenuItem& item) override { next_->RowChanged(item); }
    void RowsChanged(TMenuItem& owner) override { next_->RowsChanged(owner); }
    void ItemChosen(TMenuItem& item) override
    {
        // Noted before it is passed on, so the choice is on record whatever the handling of it
        // sets off. A record chosen twice in one step appears twice.
        chosen.push_back(&item);
        next_->ItemChosen(item);
    }
    std::vector<const TMenuItem*> chosen;

private:
    menu::TMainMenu& menu_;
    menu::MenuObserver* next_;
};

// Answers every message box with Enter once it is up, and keeps its text.
class BoxAnswerer : public QObject {
public:
    // Grows over the whole run. The loop compares its length before and after a step to find the
    // boxes that step opened.
    QStringList texts;
    // Installed on the application object, so it sees the events of every object in the main
    // thread, among them a box opened deep inside some handler.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                texts << box->text();
                // At the Show event the box is not yet running its own event loop, so the key is
                // sent from a zero timer, which fires once events are processed again. With the
                // box as context, the timer is dropped if the box dies first.
                QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Enter); });
            }
        // Returning false lets the Show event go on, so the box opens as usual.
        return false;
    }
};

// The values index kStepNames, kStepWeights and the counts, with StepKinds as their size. A new
// kind goes before StepKinds and needs an entry at the same place in both tables; a missing entry
// would compile as a null name or a weight of 0.
enum Step {
    ClickTitle,     // a title of the bar clicked
    PopupTitleMenu, // QMenu::popup of a bar menu
    MenuKey,        // arrows, Home, End, Escape, Return, Space to the active popup
    ClickRow,       // a row of the active popup clicked
    HideMenu,       // QMenu::hide of the active popup
    HelpKey,        // F1
    ShortCutKey,    // one of the definition's shortcuts, sometimes with extra modifiers
    AltGrKey,       // a shortcut key with AltGr held (modifier or its own key)
    RandomKey,      // any key, any modifiers
    StepKinds
};
// Same order as Step. These names appear in the failure message and in the closing figures.
const std::array<const char*, StepKinds> kStepNames = {
    "click title", "popup title menu", "menu key",  "click row", "hide menu",
    "F1",          "shortcut",         "AltGr key", "random key"};
// How often each kind comes, out of the sum.
const std::array<int, StepKinds> kStepWeights = {8, 3, 30, 10, 3, 4, 10, 4, 10};

struct KeyPress {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// The ten shortcuts of the definition, as the keys that carry them.
const std::array<KeyPress, 10> kShortCuts = {{
    {Qt::Key_S, Qt::ControlModifier},
    {Qt::Key_F3, Qt::NoModifier},
    {Qt::Key_L, Qt::ControlModifier},
    {Qt::Key_N, Qt::ControlModifier},
    {Qt::Key_Insert, Qt::ControlModifier},
    {Qt::Key_F, Qt::ControlModifier},
    {Qt::Key_R, Qt::ControlModifier},
    {Qt::Key_F8, Qt::NoModifier},
    {Qt::Key_F5, Qt::NoModifier},
    {Qt::Key_F4, Qt::NoModifier},
}};

// Down and Right stand twice, so each comes 2 times in 12 against 1 in 12 for Up or Left. That
// moves the highlight on through the rows and into submenus.
const std::array<Qt::Key, 12> kMenuKeys = {
    Qt::Key_Up,   Qt::Key_Down, Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right, Qt::Key_Right,
    Qt::Key_Home, Qt::Key_End,  Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter};

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomSteps();

private:
    // Falls back to the form's window when no popup is open or the popup has no native window yet.
    // The form has a window handle only once it has been shown.
    QWindow* keyTarget() const;
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers);
    bool answers();

    // Declared before form_, so that it is destroyed after it: widgets must not outlive the
    // application object.
    std::unique_ptr<app::TApplication> application_;
    std::unique_ptr<app::TForm32> form_;
};

void TestMonkey::initTestCase()
{
    // Static because Qt's application object keeps referring to argc and argv as long as it lives.
    static int argc = 1;
    static char name[] = "tst_monkey";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<app::TApplication>(argc, argv);

    // Installing returns the handler that was active until now, which quietHandler needs for
    // forwarding.
    testHandler = qInstallMessageHandler(quietHandler);

    QFile file(BENCH_DEFINITION_FILE);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QFile overlay(QStringLiteral(":/TFORM32.inherited"));
    QVERIFY(overlay.open(QIODevice::ReadOnly));
    const QByteArray overlayText = overlay.readAll();
    // The form is built from two texts under separate names: the definition read from disk and the
    // overlay from the Qt resources.
    form_ = std::make_unique<app::TForm32>(
        app::loadForm(CarriedTextsOf({{"TFORM32", text.toStdString()},
                                      {"TFORM32.inherited", overlayText.toStdString()}}),
                      app::resourceFiles()));
    application_->connectForm(*form_);
    QVERIFY(form_->mainMenu().Images());
    form_->show();
    QApplication::setActiveWindow(form_.get());
    // Active popups and keyboard handling depend on an active window, so no step may run before
    // this.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestMonkey::cleanupTestCase()
{
    // The form goes first, while the application object still exists. The message handler is put
    // back last, so that messages during the teardown are still filtered.
    form_.reset();
    application_.reset();
    qInstallMessageHandler(testHandler);
}

QWindow* TestMonkey::keyTarget() const
{
    // As on a real display: an open menu holds the keyboard.
    QWidget* popup = QApplication::activePopupWidget();
    return popup && popup->windowHandle() ? popup->windowHandle() : form_->windowHandle();
}

void TestMonkey::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // No text: QTest knows the text of few keys, and the menus go by the key code alone.
    QTest::sendKeyEvent(QTest::Click, keyTarget(), key, QString(), modifiers);
}

// Posts a call to the event loop and processes events until it arrives, for at most 100 rounds.
// This also lets queued work of the step finish, so randomSteps calls it before it looks at the
// results.
bool TestMonkey::answers()
{
    bool seen = false;
    QMetaObject::invokeMethod(
        qApp, [&seen] { seen = true; }, Qt::QueuedConnection);
    for (int round = 0; round < 100 && !seen; ++round)
        QCoreApplication::processEvents();
    return seen;
}

void TestMonkey::randomSteps()
{
    const std::uint32_t seed = envNumber("BENCH_MONKEY_SEED", 1);
    const std::uint32_t steps = envNumber("BENCH_MONKEY_STEPS", 100000);
    // One generator feeds every decision, so adding, dropping or reordering a single draw changes
    // all later steps of a given seed. The standard distributions may also draw differently in
    // another standard library.
    std::mt19937 random(seed);
    std::discrete_distribution<int> kinds(kStepWeights.begin(), kStepWeights.end());
    // Gives 0 to count - 1, both included. The count must be at least 1, which is why empty menus
    // are ruled out before it is called.
    const auto pick = [&random](int count) {
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
    const auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };

    menu::TMainMenu& model = form_->mainMenu();
    app::MenuBarSync& binding = form_->sync();
    app::MenuBar* bar = form_->bar();
    // Collected once, before the first step: only titles that are visible and carry a menu.
    std::vector<QMenu*> titleMenus;
    for (QAction* action : bar->actions())
        if (action->menu() && action->isVisible())
            titleMenus.push_back(action->menu());
    QVERIFY(!titleMenus.empty());

    ChoiceRecorder recorder(model);
    BoxAnswerer boxes;
    qApp->installEventFilter(&boxes);

    std::array<int, StepKinds> counts{};
    int choices = 0;
    int helpRequests = 0;
    // The baseline for the first step; later each step's result becomes the baseline of the next.
    std::vector<RecordState> before = snapshot(model.Items());
    QElapsedTimer clock;
    clock.start();

    for (std::uint32_t n = 1; n <= steps; ++n) {
        const Step step = Step(kinds(random));
        ++counts[step];
        recorder.chosen.clear();
        const int boxesBefore = int(boxes.texts.size());
        bool helpExpected = false;
        // Taken before the action, which may itself close the popup or open another. It is null
        // when no popup is open or the open one is not a QMenu.
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());

        switch (step) {
        case ClickTitle: {
            QAction* title = titleMenus[pick(int(titleMenus.size()))]->menuAction();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
            break;
        }
        case PopupTitleMenu:
            // With a popup already open this step does nothing, though it still counts among the
            // steps of its kind.
            if (!popup) {
                QMenu* menu = titleMenus[pick(int(titleMenus.size()))];
                menu->popup(bar->mapToGlobal(QPoint(pick(200), bar->height())));
            }
            break;
        case MenuKey: pressKey(kMenuKeys[pick(int(kMenuKeys.size()))], Qt::NoModifier); break;
        case ClickRow:
            if (popup && !popup->actions().isEmpty()) {
                QList<QAction*> rows = popup->actions();
                // Drawn from all rows, so separators and disabled entries get clicked as well.
                // Hidden rows are skipped, as they have no place to click.
                QAction* row = rows[pick(int(rows.size()))];
                if (row->isVisible())
                    QTest::mouseClick(popup, Qt::LeftButton, {},
                                      popup->actionGeometry(row).center());
            }
            break;
        case HideMenu:
            if (popup)
                popup->hide();
            break;
        case HelpKey:
            // The highlighted row, or the row whose submenu has just opened, asks for help.
            if (popup) {
                // Worked out before the key is sent, because answering the box may change the
                // highlight. One box is expected if a row here is highlighted, or if the menu
                // above is still visible with the owner of this submenu as its active row. With no
                // popup open, none is expected.
                const TMenuItem* owner = binding.ownerOf(popup);
                const QMenu* above =
                    owner && owner->Parent() ? binding.menuOf(*owner->Parent()) : nullptr;
                helpExpected =
                    binding.itemOf(popup->activeAction()) ||
                    (above && above->isVisible() && binding.itemOf(above->activeAction()) == owner);
            }
            pressKey(Qt::Key_F1, Qt::NoModifier);
            break;
        case ShortCutKey: {
            const KeyPress press = kShortCuts[pick(int(kShortCuts.size()))];
            // The two extras are drawn independently, so the plain shortcut comes with a chance of
            // 0.8 * 0.9 = 0.72.
            Qt::KeyboardModifiers extra;
            if (chance(0.2))
                extra |= Qt::ShiftModifier;
            if (chance(0.1))
                extra |= Qt::AltModifier;
            pressKey(press.key, press.modifiers | extra);
            break;
        }
        case AltGrKey: {
            const KeyPress press = kShortCuts[pick(int(kShortCuts.size()))];
            if (chance(0.5)) { // a layout where the keys carry AltGr as a modifier
                pressKey(press.key, press.modifiers | Qt::GroupSwitchModifier);
            } else { // AltGr as a key of its own, its release seen or not
                QTest::sendKeyEvent(QTest::Press, keyTarget(), Qt::Key_AltGr, QString(), {});
                pressKey(press.key, press.modifiers);
                // In one of ten such cases the release is never sent, and the following steps run
                // on with AltGr apparently still held.
                if (chance(0.9))
                    QTest::sendKeyEvent(QTest::Release, keyTarget(), Qt::Key_AltGr, QString(), {});
            }
            break;
        }
        case RandomKey: {
            static const std::array<Qt::Key, 16> others = {
                Qt::Key_Tab,   Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_PageUp,
                Qt::Key_Pause, Qt::Key_Menu,      Qt::Key_F2,     Qt::Key_F9,
                Qt::Key_F10,   Qt::Key_F12,       Qt::Key_0,      Qt::Key_7,
                Qt::Key_Minus, Qt::Key_Comma,     Qt::Key_Space,  Qt::Key_unknown};
            // Draws from 42 values: 0 to 25 are the letters A to Z, 26 is the first entry of
            // others (Tab) and 41 the last.
            const int which = pick(26 + int(others.size()));
            const Qt::Key key = which < 26 ? Qt::Key(Qt::Key_A + which) : others[which - 26];
            Qt::KeyboardModifiers modifiers;
            for (const Qt::KeyboardModifier m :
                 {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier,
                  Qt::KeypadModifier})
                if (chance(0.25))
                    modifiers |= m;
            pressKey(key, modifiers);
            break;
        }
        // Never drawn, since the distribution has one weight for each real kind.
        case StepKinds: break;
        }

        // Must come before the counts and the snapshot, so that choices and boxes arriving through
        // the event loop belong to this step.
        const bool alive = answers();
        const int boxesNow = int(boxes.texts.size());
        choices += int(recorder.chosen.size());
        helpRequests += helpExpected;
        const std::vector<RecordState> after = snapshot(model.Items());

        // Faults are gathered rather than reported one at a time, so a single failure shows all
        // that went wrong in the step.
        QStringList faults;
        if (!alive)
            faults << "the event loop did not process a posted event";
        if (QApplication::activeModalWidget())
            faults << "a modal box is still open";
        for (int i = boxesBefore; i < boxesNow; ++i)
            if (boxes.texts[i] != kHelpError)
                faults << "an error box: " + boxes.texts[i];
        // Checks both ways: F1 on a highlighted row must bring exactly one box, and any other step
        // must bring none.
        if (boxesNow - boxesBefore != (helpExpected ? 1 : 0))
            faults << QString("%1 error boxes after this step, %2 expected")
                          .arg(boxesNow - boxesBefore)
                          .arg(helpExpected ? 1 : 0);
        // With a different number of records the indexes no longer pair the same items, so the
        // comparison of single records is left out.
        if (after.size() != before.size()) {
            faults << QString("%1 records before, %2 after").arg(before.size()).arg(after.size());
        } else {
            // Counts how often each record was chosen in this step, since two choices of an
            // autocheck entry can cancel out.
            std::map<const TMenuItem*, int> chosen;
            for (const TMenuItem* item : recorder.chosen)
                ++chosen[item];
            for (std::size_t i = 0; i < after.size(); ++i) {
                const RecordState& was = before[i];
                const RecordState& now = after[i];
                const QString name = QString::fromStdString(was.name);
                if (!sameFixedFields(was, now))
                    faults << name + ": a field other than Checked and Visible changed";
                // Separators, with the caption "-", may appear and vanish; all other records must
                // keep their visibility.
                if (was.visible != now.visible && was.caption != "-")
                    faults << name + ": Visible changed on a record that is no separator";
                const TMenuItem& item = *now.item;
                const auto times = chosen.find(&item);
                const bool chosenAutoCheck = times != chosen.end() && item.AutoCheck();
                // A check mark may change for two reasons. Say A and B are autocheck radio mates,
                // A is checked and B gets chosen: B turns on because it was chosen, and A may turn
                // off because its mate was. A turning on because B was chosen is a fault.
                if (was.checked != now.checked) {
                    bool mateChosen = false;
                    for (const auto& [other, count] : chosen)
                        mateChosen |= radioMates(item, *other) && other->AutoCheck();
                    if (!chosenAutoCheck && !(mateChosen && !now.checked))
                        faults << name + ": Checked changed, but neither it (autocheck) nor an "
                                         "autocheck radio mate was chosen";
                } else if (chosenAutoCheck && !item.RadioItem() && times->second % 2 == 1) {
                    // Each choice flips the mark, so an odd number of choices must leave it
                    // changed, while two may bring it back. Radio entries are exempt, as choosing
                    // one that is already checked can leave it checked.
                    faults << name + ": an autocheck entry was chosen and kept its check mark";
                }
                // Looks only at later records, so each offending pair is reported once.
                if (now.radio && now.checked)
                    for (std::size_t j = i + 1; j < after.size(); ++j)
                        if (after[j].checked && radioMates(*now.item, *after[j].item))
                            faults << name + " and " + QString::fromStdString(after[j].name) +
                                          ": two checked entries of one radio group";
            }
        }
        // QFAIL returns from the function, so the run ends at the first faulty step. The fault
        // text is filled in last, so a percent sign in a caption or box text is not taken for a
        // placeholder.
        if (!faults.isEmpty())
            QFAIL(qPrintable(QString("seed %1, step %2 (%3): %4")
                                 .arg(seed)
                                 .arg(n)
                                 .arg(kStepNames[step])
                                 .arg(faults.join("; "))));
        // Moving the baseline on makes each change count against the step that caused it.
        before = after;
    }

    // Submenus can be open in a chain, so the topmost popup is closed until none is left.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    qApp->removeEventFilter(&boxes);

    // Shows how much the run really exercised: a run with few choices or no help requests would
    // pass while testing little.
    std::ostringstream figures;
    figures << "monkey: seed " << seed << ", " << steps << " steps in " << clock.elapsed()
            << " ms; records chosen " << choices << ", help requests " << helpRequests
            << ", error boxes answered " << boxes.texts.size() << "\n";
    for (int kind = 0; kind < StepKinds; ++kind)
        figures << "  " << kStepNames[kind] << ": " << counts[kind] << "\n";
    std::fputs(figures.str().c_str(), stdout);
}

// The variant without an application object, since initTestCase creates the program's own.
QTEST_APPLESS_MAIN(TestMonkey)
#include "tst_monkey.moc"
