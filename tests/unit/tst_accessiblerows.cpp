// What assistive technology sees of the menu rows through Qt's accessibility interfaces on the
// offscreen platform: names, roles, states and key bindings of the rows, and the rows' actions,
// which run the model's choosing rule.
#include "app/accessibility/accessible_menu_row.h"
#include "app/bar/menu_bar.h"
#include "app/binding/drop_down_menu.h"
#include "app/binding/menu_bar_sync.h"
#include "app/window/form32.h"

#include "carried_texts.h"
#include "real_definition.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QMenu>
#include <QtTest>

using menu::TMenuItem;

class TestAccessibleRows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void closedMenusHaveTheirRowsWhileAToolListens();
    void aWindowBuiltWhileAToolListensHasItsRows();
    void everyShownRowIsOurs();
    void rowDescription_data();
    void rowDescription();
    void barTitle();
    void submenuEntryExpandsWithItsMenu();
    void actionChooses_data();
    void actionChooses();
    void disabledRowsDoNothing_data();
    void disabledRowsDoNothing();

private:
    // An unknown name ends the run inside RecordNamed, so callers need no check. The reference is
    // good only until cleanup destroys the window.
    TMenuItem& item(const QString& name)
    {
        return RecordNamed(form_->mainMenu(), name.toStdString());
    }
    QAction* actionOf(const QString& name) { return form_->sync().actionOf(item(name)); }
    // The interface of a record's row, reached as a screen reader does: from its menu.
    QAccessibleInterface* rowOf(const QString& name)
    {
        // A record may have no action; the null result then fails the caller's QVERIFY instead of
        // crashing here.
        QAction* action = actionOf(name);
        if (!action)
            return nullptr;
        QMenu* menu = form_->sync().menuOf(*item(name).Parent());
        QAccessibleInterface* menuInterface = QAccessible::queryAccessibleInterface(menu);
        // The position among the menu's actions serves as the child index. That holds because
        // separators count as children too, which everyShownRowIsOurs checks.
        const int index = int(menu->actions().indexOf(action));
        return menuInterface && index >= 0 ? menuInterface->child(index) : nullptr;
    }
    static QString onlyAction(QAccessibleInterface* row)
    {
        // Anything but exactly one action gives an empty string, so a row offering two actions
        // fails the comparison with the expected name. The row must have an action interface.
        const QStringList names = row->actionInterface()->actionNames();
        return names.size() == 1 ? names.first() : QString();
    }
    QStringList checkedRecords(const QStringList& names)
    {
        // The result follows the order of the names passed in, so expected lists must be written
        // in that order.
        QStringList checked;
        for (const QString& name : names)
            if (item(name).Checked())
                checked << name;
        return checked;
    }

    // Read once for all tests, while the window below is built anew from it for each.
    QString text_;
    std::unique_ptr<app::TForm32> form_;
};

void TestAccessibleRows::initTestCase()
{
    // As the application does.
    QAccessible::installFactory(app::accessibleMenuFactory);
    QFile file(BENCH_DEFINITION_FILE);
    QVERIFY(file.open(QIODevice::ReadOnly));
    text_ = QString::fromUtf8(file.readAll());
}

void TestAccessibleRows::init()
{
    form_ = std::make_unique<app::TForm32>(
        app::loadForm(CarriedTextsOf({{"TFORM32", text_.toStdString()}}), app::resourceFiles()));
    // As Qt's bridge tells when a tool comes to listen.
    QAccessible::setActive(true);
}

void TestAccessibleRows::cleanup()
{
    // Runs after a failed test as well, and destroys the window while the application object still
    // exists.
    form_.reset();
}

// A menu gets its rows when it first opens; a tool lists closed menus, so while one listens they
// have their rows from the start, and once one comes they get them at once.
void TestAccessibleRows::closedMenusHaveTheirRowsWhileAToolListens()
{
    const auto withRows = [this] {
        int menus = 0;
        for (const app::DropDownMenu* menu : form_->bar()->findChildren<app::DropDownMenu*>())
            menus += menu->actions().isEmpty() ? 0 : 1;
        return menus;
    };
    const int all = withRows();
    QVERIFY2(all > 20, qPrintable(QString::number(all)));

    QAccessible::setActive(false);
    form_ = std::make_unique<app::TForm32>(
        app::loadForm(CarriedTextsOf({{"TFORM32", text_.toStdString()}}), app::resourceFiles()));
    QCOMPARE(withRows(), 0);
    QCOMPARE(form_->bar()->findChildren<app::DropDownMenu*>().size(), 9); // the titles' menus
    QAccessible::setActive(true);
    QCOMPARE(withRows(), all);
}

// A window built while a tool already listens gets no activation: its build makes every menu's
// rows. Only a platform with an accessibility bridge tells that a tool listens (offscreen has
// none): the run unit.tst_accessiblerows.atspi has Xvfb with an AT-SPI bus, Qt's bridge forced on.
void TestAccessibleRows::aWindowBuiltWhileAToolListensHasItsRows()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an accessibility bridge: unit.tst_accessiblerows.atspi runs this on Xvfb");
    QWidget first;
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);
    form_ = std::make_unique<app::TForm32>(
        app::loadForm(CarriedTextsOf({{"TFORM32", text_.toStdString()}}), app::resourceFiles()));
    const QList<app::DropDownMenu*> menus = form_->bar()->findChildren<app::DropDownMenu*>();
    QVERIFY2(menus.size() > 20, qPrintable(QString::number(menus.size())));
    for (const app::DropDownMenu* menu : menus)
        QVERIFY2(!menu->actions().isEmpty(), qPrintable(menu->title()));
}

// Every row of every menu is our interface, keeps its index in its menu and knows its menu.
void TestAccessibleRows::everyShownRowIsOurs()
{
    const QList<app::DropDownMenu*> menus = form_->bar()->findChildren<app::DropDownMenu*>();
    QVERIFY(menus.size() > 20);
    int rows = 0;
    for (app::DropDownMenu* menu : menus) {
        QAccessibleInterface* menuInterface = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(menuInterface);
        QCOMPARE(menuInterface->childCount(), int(menu->actions().size()));
        for (int i = 0; i < menuInterface->childCount(); ++i) {
            QAccessibleInterface* row = menuInterface->child(i);
            const QString where = menu->title() + " row " + QString::number(i);
            QVERIFY2(dynamic_cast<app::AccessibleMenuRow*>(row), qPrintable(where));
            QCOMPARE(row->object(), menu->actions().at(i));
            QCOMPARE(menuInterface->indexOfChild(row), i);
            QCOMPARE(row->parent(), menuInterface);
            ++rows;
        }
    }
    QVERIFY(rows > 200);
}

void TestAccessibleRows::rowDescription_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("submenu");

    const int item = QAccessible::MenuItem;
    QTest::newRow("plain") << "Newproject1"
                           << "New..." << item << "" << false << false << false << false;
    QTest::newRow("ctrl shortcut")
        << "Save1"
        << "Save" << item << ";;<Control>s" << false << false << false << false;
    QTest::newRow("function key") << "Notepad1"
                                  << "Notes..." << item << ";;F3" << false << false << false
                                  << false;
    QTest::newRow("access key") << "About1"
                                << "About..." << item << "a;;" << false << false << false << false;
    QTest::newRow("double ampersand")
        << "Automate1"
        << "Step 2 & 3 -Synchronize..." << item << "" << false << false << false << false;
    QTest::newRow("disabled plain")
        << "Reorder1"
        << "Reorder..." << item << "" << true << false << false << false;
    QTest::newRow("disabled submenu") << "Reopenproject1"
                                      << "Reopen" << item << "" << true << false << false << true;
    QTest::newRow("submenu") << "LanguageMnu"
                             << "Language" << item << "" << false << false << false << true;
    QTest::newRow("checked radio") << "Full1"
                                   << "Full mode" << item << "" << false << true << true << false;
    QTest::newRow("unchecked radio")
        << "Basic1"
        << "Simple mode" << item << "" << false << true << false << false;
    QTest::newRow("unchecked autocheck")
        << "French1"
        << "Français" << item << "" << false << true << false << false;
    QTest::newRow("separator") << "N39"
                               << "" << int(QAccessible::Separator) << "" << false << false << false
                               << false;
}

void TestAccessibleRows::rowDescription()
{
    QFETCH(QString, record);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, keys);
    QFETCH(bool, disabled);
    QFETCH(bool, checkable);
    QFETCH(bool, checked);
    QFETCH(bool, submenu);

    QAccessibleInterface* row = rowOf(record);
    QVERIFY(row);
    QCOMPARE(row->text(QAccessible::Name), name);
    QCOMPARE(int(row->role()), role);
    const QAccessible::State state = row->state();
    QCOMPARE(bool(state.disabled), disabled);
    QCOMPARE(bool(state.checkable), checkable);
    QCOMPARE(bool(state.checked), checked);

    QAccessibleActionInterface* actions = row->actionInterface();
    QVERIFY(actions);
    // A separator offers no action, so the checks of action, keys and children below do not apply
    // to it.
    if (role == QAccessible::Separator) {
        QVERIFY(actions->actionNames().isEmpty());
        return;
    }
    const QString action = onlyAction(row);
    // A submenu is decided before a checkable row: Reopen gives the show-menu action, Full mode
    // the toggle action and New... the press action.
    const QString expectedAction = submenu     ? QAccessibleActionInterface::showMenuAction()
                                   : checkable ? QAccessibleActionInterface::toggleAction()
                                               : QAccessibleActionInterface::pressAction();
    QCOMPARE(action, expectedAction);
    // The standard three parts, as the bridge joins them: access key, path, accelerator.
    QCOMPARE(actions->keyBindingsForAction(action).join(QLatin1Char(';')), keys);
    // A submenu entry is expandable, and collapsed while its menu is closed.
    QCOMPARE(bool(state.expandable), submenu);
    QCOMPARE(bool(state.collapsed), submenu);
    QCOMPARE(bool(state.expanded), false);

    // A submenu entry has its menu as its one child, as Qt's own rows do.
    QCOMPARE(row->childCount(), submenu ? 1 : 0);
    if (submenu) {
        QMenu* menu = form_->sync().menuOf(item(record));
        // Comparing pointers is enough, because Qt keeps one interface for each object and returns
        // it again.
        QCOMPARE(row->child(0), QAccessible::queryAccessibleInterface(menu));
        QCOMPARE(row->indexOfChild(row->child(0)), 0);
    }
}

// While its menu is open a submenu entry is expanded, and closed again collapsed.
void TestAccessibleRows::submenuEntryExpandsWithItsMenu()
{
    QAccessibleInterface* row = rowOf("LanguageMnu");
    QVERIFY(row);
    QMenu* menu = form_->sync().menuOf(item("LanguageMnu"));
    // popup returns at once, where exec would wait for the menu to close.
    menu->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // Both states are copies, taken before any check, so the menu is already hidden again if one
    // of the checks fails.
    const QAccessible::State open = row->state();
    menu->hide();
    const QAccessible::State closed = row->state();
    QVERIFY(open.expandable && open.expanded && !open.collapsed);
    QVERIFY(closed.expandable && !closed.expanded && closed.collapsed);
}

void TestAccessibleRows::barTitle()
{
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form_->bar());
    QVERIFY(bar);
    QAccessibleInterface* project = bar->child(0);
    QVERIFY(dynamic_cast<app::AccessibleMenuRow*>(project));
    QCOMPARE(project->text(QAccessible::Name), QString("Project"));
    QCOMPARE(bar->indexOfChild(project), 0);
    QCOMPARE(project->child(0),
             QAccessible::queryAccessibleInterface(form_->sync().menuOf(item("File1"))));
}

// The row's action is the model's choosing rule; its result shows in the rows and the QActions.
void TestAccessibleRows::actionChooses_data()
{
    QTest::addColumn<QStringList>("group");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("checked");

    const QStringList languages = {"English1", "French1", "Spanish1", "Polish1"};
    QTest::newRow("French checks it")
        << languages << QStringList{"French1"} << QStringList{"French1"};
    // A second choice takes the mark away, so this group may end with nothing checked.
    QTest::newRow("French twice unchecks it")
        << languages << QStringList{"French1", "French1"} << QStringList{};
    QTest::newRow("Polish after French unchecks French")
        << languages << QStringList{"French1", "Polish1"} << QStringList{"Polish1"};
    // Full1 has the mark in a new window and still has it after being chosen itself, where a
    // second choice of French1 clears it.
    QTest::newRow("radio without autocheck keeps the mark where it is")
        << QStringList{"Full1", "Basic1", "Custom1"} << QStringList{"Basic1", "Full1"}
        << QStringList{"Full1"};
}

void TestAccessibleRows::actionChooses()
{
    QFETCH(QStringList, group);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, checked);

    for (const QString& name : chosen) {
        // The row is looked up again for each choice, so the list may name the same record twice.
        QAccessibleInterface* row = rowOf(name);
        QVERIFY(row);
        row->actionInterface()->doAction(onlyAction(row));
    }
    QCOMPARE(checkedRecords(group), checked);
    for (const QString& name : group) {
        const bool on = checked.contains(name);
        // The record was compared above; here the accessible state must agree with it for each
        // member of the group, unchecked ones included.
        QCOMPARE(bool(rowOf(name)->state().checked), on);
        QVERIFY(!actionOf(name)->isCheckable()); // the mark is the record's alone
    }
}

void TestAccessibleRows::disabledRowsDoNothing_data()
{
    QTest::addColumn<QString>("record");
    QTest::newRow("French made disabled") << "French1";
    QTest::newRow("Reopen") << "Reopenproject1";
}

void TestAccessibleRows::disabledRowsDoNothing()
{
    QFETCH(QString, record);

    // Reopen is disabled already, so this changes only French1, and both cases then follow the
    // same path.
    item(record).SetEnabled(false);
    QAccessibleInterface* row = rowOf(record);
    QVERIFY(row);
    QVERIFY(row->state().disabled);
    QMenu* menu = form_->sync().menuOf(*item(record).Parent());
    // Taken before the action, so the comparison holds whatever mark the record starts with.
    const bool wasChecked = item(record).Checked();
    row->actionInterface()->doAction(onlyAction(row));
    QCOMPARE(item(record).Checked(), wasChecked);
    // Reopen's action would show a menu and not change a mark, so for it the telling check is that
    // no row became active.
    QCOMPARE(menu->activeAction(), nullptr);
}

// Creates the QApplication that the widgets need, then runs the slots. The moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAccessibleRows)
#include "tst_accessiblerows.moc"
