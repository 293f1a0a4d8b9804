// Shortcut keys, hints and help on the real window and its definition, offscreen: key presses
// sent to the window reach the records that carry them, highlighted rows publish their hints as
// the application's hint, and F1 on a row ends in the error box of a help request that nobody
// can answer. The bar's own keys (F10, Alt and the keys through its titles) are tst_menubar's.
#include "app/binding/menu_bar_sync.h"
#include "app/shell/application.h"
#include "app/window/form32.h"
#include "menu/errors.h"
#include "menu/virtual_keys.h"

#include "carried_texts.h"
#include "choice_recorder.h"
#include "real_definition.h"
#include "shown_window.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <map>
#include <memory>
#include <set>

using menu::TMenuItem;

namespace {

// Counts the presses of one key that get past the window to the widget that has the keyboard.
class KeySpy : public QObject {
public:
    explicit KeySpy(int key) : key_(key) {}
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key_)
            ++presses;
        return false;
    }

private:
    int key_;
};

// What every record shows, to see that nothing changed.
QStringList stateOf(const TMenuItem& root)
{
    QStringList state;
    menu::ForEachItem(root, [&state](const TMenuItem& item) {
        state << QString::fromStdString(item.Name()) + (item.Checked() ? " c" : "") +
                     (item.Visible() ? "" : " h") + (item.Enabled() ? "" : " d");
    });
    return state;
}

QStringList pathTo(const TMenuItem* item)
{
    QStringList path;
    for (; item && item->Parent(); item = item->Parent())
        path.prepend(QString::fromStdString(item->Name()));
    return path;
}

} // namespace

class TestKeysAndHelp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void keys_data();
    void keys();
    void everyShortCutOfTheDefinition();
    void altGrKeyHeldOnItsOwn();
    void noShortCutsWhileAMenuIsOpen();

    void help_data();
    void help();
    void helpOnASubmenuEntryWithItsMenuOpen();

    void hint_data();
    void hint();
    void hintFollowsTheHighlight();
    void disabledRowHighlightedButShut();

private:
    TMenuItem& item(const QString& name)
    {
        return RecordNamed(form_->mainMenu(), name.toStdString());
    }
    QMenu* menuOf(const QString& name) { return form_->sync().menuOf(item(name)); }
    QAction* actionOf(const QString& name) { return form_->sync().actionOf(item(name)); }
    // Opens the menus down to `row` as a user would and highlights it; the innermost menu.
    QMenu* highlight(const QString& row);
    // Sends a key press to the window; true when it got past the window (not consumed).
    bool pressReachesWidgets(Qt::Key key, Qt::KeyboardModifiers modifiers);

    std::unique_ptr<app::TApplication> application_;
    std::unique_ptr<app::TForm32> form_;
    std::unique_ptr<ChoiceRecorder> recorder_;
    std::int32_t lastHelpContext_ = -1; // as the application was last asked
};

void TestKeysAndHelp::initTestCase()
{
    static int argc = 1;
    static char name[] = "tst_keysandhelp";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<app::TApplication>(argc, argv);
    connect(application_.get(), &app::TApplication::helpAsked, this,
            [this](std::int32_t context) { lastHelpContext_ = context; });
}

void TestKeysAndHelp::cleanupTestCase()
{
    application_.reset();
}

void TestKeysAndHelp::init()
{
    form_ = ShownWindow(*application_);
    QVERIFY(form_->isActiveWindow());
    recorder_ = std::make_unique<ChoiceRecorder>(form_->mainMenu());
}

void TestKeysAndHelp::cleanup()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    recorder_.reset();
    form_.reset();
}

QMenu* TestKeysAndHelp::highlight(const QString& row)
{
    QStringList path = pathTo(&item(row));
    const QString last = path.takeLast();
    QMenu* menu = nullptr;
    for (const QString& owner : path) {
        QMenu* next = menuOf(owner);
        if (!next)
            return nullptr;
        if (menu)
            menu->setActiveAction(next->menuAction());
        if (!next->isVisible())
            next->popup(menu ? menu->geometry().topRight() : QPoint(10, 10));
        if (!QTest::qWaitFor([next] { return next->isVisible(); }))
            return nullptr;
        menu = next;
    }
    menu->setActiveAction(actionOf(last));
    return menu->activeAction() == actionOf(last) ? menu : nullptr;
}

bool TestKeysAndHelp::pressReachesWidgets(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QObject* target = form_->windowHandle()->focusObject();
    KeySpy spy(key);
    target->installEventFilter(&spy);
    QTest::keyClick(form_->windowHandle(), key, modifiers);
    target->removeEventFilter(&spy);
    return spy.presses > 0;
}

void TestKeysAndHelp::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QStringList>("chosen");

    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Ctrl+S: Project, then Save")
        << int(Qt::Key_S) << ctrl << true << QStringList{"File1", "Save1"};
    QTest::newRow("Ctrl+Ins: the Codes menu's Add...")
        << int(Qt::Key_Insert) << ctrl << true << QStringList{"CodeMenu", "Add3"};
    QTest::newRow("Ctrl+L: AI Usage through Project and AI Setup")
        << int(Qt::Key_L) << ctrl << true << QStringList{"File1", "AISettings1", "AIUsage1"};
    QTest::newRow("Shift+Ins matches no record")
        << int(Qt::Key_Insert) << shift << false << QStringList{};
    QTest::newRow("Ctrl+Shift+Ins matches no record")
        << int(Qt::Key_Insert) << (ctrl | shift) << false << QStringList{};
    QTest::newRow("S alone matches no record") << int(Qt::Key_S) << 0 << false << QStringList{};
    QTest::newRow("Ctrl+S with AltGr is no shortcut")
        << int(Qt::Key_S) << (ctrl | int(Qt::GroupSwitchModifier)) << false << QStringList{};
}

void TestKeysAndHelp::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, consumed);
    QFETCH(QStringList, chosen);

    const QStringList before = stateOf(form_->mainMenu().Items());
    QCOMPARE(pressReachesWidgets(Qt::Key(key), Qt::KeyboardModifiers::fromInt(modifiers)),
             !consumed);
    QCOMPARE(recorder_->chosen, chosen);
    QCOMPARE(stateOf(form_->mainMenu().Items()), before); // nothing visible changes
    QVERIFY(!QApplication::activePopupWidget());
}

void TestKeysAndHelp::everyShortCutOfTheDefinition()
{
    std::set<menu::TShortCut> codes;
    int carriers = 0;
    menu::ForEachItem(form_->mainMenu().Items(), [&](const TMenuItem& record) {
        if (record.ShortCut() != 0) {
            codes.insert(record.ShortCut());
            ++carriers;
        }
    });
    QCOMPARE(int(codes.size()), 10);
    QCOMPARE(carriers, 10); // no two records share a code

    for (const menu::TShortCut code : codes) {
        const TMenuItem* record = form_->mainMenu().FindItemByShortCut(code);
        QVERIFY(record);
        // The key as Qt knows it, by its name in Qt's syntax.
        const auto key = menu::VirtualKeyOf(static_cast<std::uint8_t>(code & 0xff));
        QVERIFY(key);
        const QKeyCombination qtKey = QKeySequence::fromString(
            QString::fromStdString(key->toolkitName), QKeySequence::PortableText)[0];
        Qt::KeyboardModifiers modifiers = qtKey.keyboardModifiers();
        if (code & menu::scShift)
            modifiers |= Qt::ShiftModifier;
        if (code & menu::scCtrl)
            modifiers |= Qt::ControlModifier;
        if (code & menu::scAlt)
            modifiers |= Qt::AltModifier;

        recorder_->chosen.clear();
        QVERIFY2(!pressReachesWidgets(qtKey.key(), modifiers), record->Name().c_str());
        QCOMPARE(recorder_->chosen, pathTo(record));
    }
}

void TestKeysAndHelp::altGrKeyHeldOnItsOwn()
{
    // Where AltGr comes as a key of its own with no modifier on the presses that follow.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_AltGr, Qt::NoModifier);
    QApplication::sendEvent(form_->windowHandle(), &press);
    QVERIFY(pressReachesWidgets(Qt::Key_S, Qt::ControlModifier));
    QVERIFY(recorder_->chosen.isEmpty());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_AltGr, Qt::NoModifier);
    QApplication::sendEvent(form_->windowHandle(), &release);
    QVERIFY(!pressReachesWidgets(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(recorder_->chosen, (QStringList{"File1", "Save1"}));
}

void TestKeysAndHelp::noShortCutsWhileAMenuIsOpen()
{
    QMenu* project = menuOf("File1");
    project->popup(QPoint(10, 10));
    QTRY_VERIFY(project->isVisible());
    QTRY_COMPARE(QApplication::activePopupWidget(), project);
    recorder_->chosen.clear();

    QTest::keyClick(form_->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(form_->windowHandle(), Qt::Key_Insert, Qt::ControlModifier);
    QTest::qWait(20);
    QVERIFY(recorder_->chosen.isEmpty());
}

void TestKeysAndHelp::help_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("context");
    QTest::newRow("Full mode: its own context") << "Full1" << 1410;
    QTest::newRow("Save: none on its path") << "Save1" << 0;
    QTest::newRow("Duplicate...: its own context") << "Duplicate1" << 1211;
    QTest::newRow("Send by Email...: none, parents without one") << "Send1" << 0;
}

void TestKeysAndHelp::help()
{
    QFETCH(QString, row);
    QFETCH(int, context);

    // A context that no row asks for, so that a request that never comes shows.
    QVERIFY_THROWS_EXCEPTION(menu::EHelpError, application_->helpContext(-2));
    QCOMPARE(lastHelpContext_, -2);

    const QStringList before = stateOf(form_->mainMenu().Items());
    QMenu* menu = highlight(row);
    QVERIFY(menu);
    recorder_->chosen.clear();

    QStringList boxes;
    QString caption;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // The menus are closed before the box comes.
            if (!QApplication::activePopupWidget())
                boxes << box->text();
            caption = box->windowTitle();
            box->accept();
        }
    });
    answer.start();

    QTest::keyClick(menu, Qt::Key_F1);
    QVERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first(), QString("No context-sensitive help installed."));
    QCOMPARE(caption, QString("tst_keysandhelp"));
    QCOMPARE(caption, QString::fromStdString(application_->title()));
    QCOMPARE(lastHelpContext_, context);

    // The loop goes on, nothing was chosen, no record changed, and only one box came.
    bool loopWentOn = false;
    QTimer::singleShot(30, [&loopWentOn] { loopWentOn = true; });
    QTRY_VERIFY(loopWentOn);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(recorder_->chosen.isEmpty());
    QCOMPARE(stateOf(form_->mainMenu().Items()), before);
    QCOMPARE(application_->hint(), std::string());
}

void TestKeysAndHelp::helpOnASubmenuEntryWithItsMenuOpen()
{
    // The mouse rests on "Menu Level" (help context 1410): the row stays highlighted, its submenu
    // opens with nothing highlighted in it and takes the keyboard. F1 is asked on "Menu Level".
    QVERIFY_THROWS_EXCEPTION(menu::EHelpError, application_->helpContext(-2));
    QMenu* project = highlight("Menu1");
    QVERIFY(project);
    QMenu* levels = menuOf("Menu1");
    QTRY_COMPARE(QApplication::activePopupWidget(), levels);
    QCOMPARE(project->activeAction(), actionOf("Menu1"));
    QVERIFY(!levels->activeAction());

    int boxes = 0;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->accept();
        }
    });
    answer.start();
    QTest::keyClick(levels, Qt::Key_F1);
    QTest::qWait(100);
    QCOMPARE(lastHelpContext_, 1410);
    QTRY_COMPARE(boxes, 1);
}

void TestKeysAndHelp::hint_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("hint");
    QTest::newRow("AI Engine Settings..") << "APIkeysettings1"
                                          << "-1";
    QTest::newRow("Project Settings...") << "Projectsettings1"
                                         << "-1";
    QTest::newRow("their neighbour without a hint") << "TranscriptionSettings1"
                                                    << "";
    QTest::newRow("a submenu entry") << "AISettings1"
                                     << "";
    QTest::newRow("a row of another menu") << "Add3"
                                           << "";
}

void TestKeysAndHelp::hint()
{
    QFETCH(QString, row);
    QFETCH(QString, hint);

    // A hint that no row gives, so that a row that changes nothing shows.
    application_->setHint("stale");
    QMenu* menu = highlight(row);
    QVERIFY(menu);
    QCOMPARE(QString::fromStdString(application_->hint()), hint);

    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QCOMPARE(QString::fromStdString(application_->hint()), QString());
}

void TestKeysAndHelp::hintFollowsTheHighlight()
{
    // The long part of a row's hint; back to the menu it was opened from when a submenu closes.
    item("AISettings1").SetHint("AI|Settings of the AI engines");
    QMenu* ai = highlight("Projectsettings1");
    QVERIFY(ai);
    QCOMPARE(application_->hint(), std::string("-1"));
    ai->setActiveAction(actionOf("TranscriptionSettings1"));
    QCOMPARE(application_->hint(), std::string());
    ai->setActiveAction(actionOf("APIkeysettings1"));
    QCOMPARE(application_->hint(), std::string("-1"));

    ai->close();
    QVERIFY(menuOf("File1")->isVisible());
    QCOMPARE(menuOf("File1")->activeAction(), actionOf("AISettings1"));
    QCOMPARE(application_->hint(), std::string("Settings of the AI engines"));
    menuOf("File1")->close();
    QCOMPARE(application_->hint(), std::string());
}

// A disabled row is highlighted as any other and publishes its hint, but its submenu stays shut,
// by the highlight's delay, by the Right key and by Enter.
void TestKeysAndHelp::disabledRowHighlightedButShut()
{
    item("Reopenproject1").SetHint("Reopen|Projects opened lately");
    QMenu* project = highlight("Reopenproject1");
    QVERIFY(project);
    QCOMPARE(application_->hint(), std::string("Projects opened lately"));
    QMenu* reopen = menuOf("Reopenproject1");
    QVERIFY(reopen);
    QTest::qWait(
        2 * project->style()->styleHint(QStyle::SH_Menu_SubMenuPopupDelay, nullptr, project) + 50);
    QTest::keyClick(project, Qt::Key_Right);
    QTest::keyClick(project, Qt::Key_Return);
    QTest::qWait(50);
    QVERIFY(!reopen->isVisible());
    QCOMPARE(project->activeAction(), actionOf("Reopenproject1"));
    project->close();
}

QTEST_APPLESS_MAIN(TestKeysAndHelp)
#include "tst_keysandhelp.moc"
