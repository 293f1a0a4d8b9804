// The window's menu bar on the real window, offscreen: its titles laid out in order on as many rows
// as the width needs, the keyboard's and the mouse's way through them and their menus, and what a
// person sees of the selected title.
#include "app/bar/menu_bar.h"
#include "app/bar/menu_placement.h"
#include "app/bar/title_layout.h"
#include "app/binding/menu_bar_sync.h"
#include "app/shell/application.h"
#include "app/shell/desktop_look.h"
#include "app/window/form32.h"

#include "choice_recorder.h"
#include "program_pictures.h"
#include "real_definition.h"
#include "shown_window.h"

#include <QAccessible>
#include <QMenu>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <optional>

using menu::TMenuItem;

namespace {

const QStringList kTitles = {"File1",    "RecordMenu",    "VariableMenu", "CodeMenu", "GridMenu",
                             "EditMenu", "RetrievalMenu", "AnalyzeMenu",  "Help1"};

// A key with its modifiers, clicked (pressed and released) or one stroke of a key held down:
// its press, a press repeated as a held key repeats, and its release. Qt::AltModifier on Key_Alt
// means Alt alone, pressed and released, and on another key Alt held while that key is clicked.
struct Key {
    enum Stroke { Click, Press, Repeat, Release };
    Key(int code, Stroke stroke = Click) : code(code), stroke(stroke) {}
    Key(QKeyCombination code) : Key(code.toCombined()) {}
    int code;
    Stroke stroke;
};
// Pressed in order.
using Keys = QList<Key>;

// What an assistive technology that listens to the keyboard makes of every key, as Qt's bridge
// does it: an application filter that holds back each key the window system delivers and posts a
// copy to the same receiver once the listener has let it pass. The window sees only the copies.
class KeyListener : public QObject {
public:
    KeyListener() { qApp->installEventFilter(this); }
    ~KeyListener() override { qApp->removeEventFilter(this); }
    int held = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!event->spontaneous() ||
            (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        QCoreApplication::postEvent(
            watched, new QKeyEvent(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                   key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                   key->isAutoRepeat(), key->count()));
        ++held;
        return true;
    }
};

// The colour that covers most of `area` of `image`.
QColor commonest(const QImage& image, QRect area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    return QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                      return a.second < b.second;
                  })->first);
}

// How well the caption in `area` reads on the colour that covers most of it (BestContrast).
double best(const QImage& image, QRect area)
{
    return BestContrast(image, area, commonest(image, area).rgb());
}

} // namespace

Q_DECLARE_METATYPE(Keys)

class TestMenuBar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void titlesWrapInOrder_data();
    void titlesWrapInOrder();
    void titleLayout_data();
    void titleLayout();
    void onlyTheLastRowHasTheBarsLowerEdge();
    void aLargerMenuFontMakesATallerWindow();

    void keys_data();
    void keys();
    void f10WhileABoxIsUp();
    void theMouse();
    void aResizeThatMovesTheOpenTitleClosesItsMenu();
    void aMenuCutShorterThanTheScreenScrolls();
    void placement_data();
    void placement();

    void whatAssistiveTechnologyIsTold_data();
    void whatAssistiveTechnologyIsTold();
    void titlesUnderAPointAndUnderTheMouse();

    void selectedTitleIsDrawnHot_data();
    void selectedTitleIsDrawnHot();

private:
    TMenuItem& item(const QString& name)
    {
        return RecordNamed(form_->mainMenu(), name.toStdString());
    }
    QAction* actionOf(const QString& name) { return form_->sync().actionOf(item(name)); }
    QMenu* menuOf(const QString& name) { return form_->sync().menuOf(item(name)); }
    QString nameOf(const QAction* action)
    {
        const TMenuItem* record = action ? form_->sync().itemOf(action) : nullptr;
        return record ? QString::fromStdString(record->Name()) : QString();
    }
    void press(const Keys& keys);
    QPoint centreOf(const QString& title)
    {
        return form_->bar()->actionGeometry(actionOf(title)).center();
    }
    void makeForm();
    QStringList misdrawnTitles(const QImage& shot, double reads, const QString& hot = {});

    std::unique_ptr<app::TApplication> application_;
    std::unique_ptr<app::TForm32> form_;
};

void TestMenuBar::initTestCase()
{
    static int argc = 1;
    static char name[] = "tst_menubar";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<app::TApplication>(argc, argv);
}

void TestMenuBar::cleanupTestCase()
{
    application_.reset();
}

void TestMenuBar::makeForm()
{
    form_ = ShownWindow(*application_);
    QVERIFY(form_->isActiveWindow());
    // Where a bridge listens (xcb with an AT-SPI bus), it has come before the keys.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);
}

void TestMenuBar::init()
{
    makeForm();
}

void TestMenuBar::cleanup()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    form_.reset();
}

void TestMenuBar::press(const Keys& keys)
{
    QWindow* window = form_->windowHandle();
    for (const Key& key : keys) {
        const auto code = Qt::Key(key.code & ~Qt::KeyboardModifierMask);
        const auto modifiers = Qt::KeyboardModifiers(key.code & Qt::KeyboardModifierMask);
        if (key.stroke == Key::Press) {
            QTest::keyPress(window, code, modifiers);
        } else if (key.stroke == Key::Repeat) {
            // Through the window system, as QTest sends a press, with the repeat flag.
            QTest::simulateEvent(window, true, code, modifiers, QString(), true);
        } else if (key.stroke == Key::Release) {
            QTest::keyRelease(window, code, modifiers);
        } else if (modifiers & Qt::AltModifier && code == Qt::Key_Alt) {
            // One press: QTest would press Alt once more for the modifier.
            QTest::keyPress(window, Qt::Key_Alt);
            QTest::keyRelease(window, Qt::Key_Alt);
        } else {
            QTest::keyClick(window, code, modifiers);
        }
        // What a listener has let pass.
        QCoreApplication::sendPostedEvents();
    }
}

void TestMenuBar::titlesWrapInOrder_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rows"); // at least

    QTest::newRow("the designed width, one row") << 781 << 1;
    QTest::newRow("450 px") << 450 << 2;
    QTest::newRow("300 px") << 300 << 2;
    QTest::newRow("narrower than any two titles") << 90 << 9;
}

// Every title stays in the bar, in order, row by row; the client area starts under the last row
// and gets the rest of the window.
void TestMenuBar::titlesWrapInOrder()
{
    QFETCH(int, width);
    QFETCH(int, rows);
    app::MenuBar* bar = form_->bar();
    const int height = form_->height();
    form_->resize(width, height);
    QTRY_COMPARE(bar->width(), width);

    QList<QAction*> titles = bar->actions();
    QStringList names;
    for (const QAction* title : titles)
        names << nameOf(title);
    QCOMPARE(names, kTitles);
    QSet<int> tops;
    QRect previous;
    for (const QAction* title : titles) {
        const QRect place = bar->actionGeometry(title);
        QVERIFY2(!place.isEmpty(), qPrintable(nameOf(title)));
        QVERIFY2(bar->rect().contains(place) || width < place.width(), qPrintable(nameOf(title)));
        if (!previous.isNull())
            QVERIFY2(place.top() > previous.top() ||
                         (place.top() == previous.top() && place.left() > previous.right()),
                     qPrintable(nameOf(title) + " does not follow the title before it"));
        QCOMPARE(bar->actionAt(place.center()), title);
        tops.insert(place.top());
        previous = place;
    }
    QVERIFY2(tops.size() >= rows, qPrintable(QString::number(tops.size())));
    QCOMPARE(bar->height(), bar->heightForWidth(width));
    QCOMPARE(bar->height(), tops.size() * previous.height());
    QCOMPARE(form_->clientArea()->geometry().top(), bar->geometry().bottom() + 1);
    QCOMPARE(form_->clientArea()->height(), height - bar->height());
}

using Rects = std::vector<QRect>;
Q_DECLARE_METATYPE(Rects)

void TestMenuBar::titleLayout_data()
{
    QTest::addColumn<std::vector<QSize>>("sizes");
    QTest::addColumn<int>("width");
    QTest::addColumn<Rects>("rects");
    QTest::addColumn<int>("height");

    // Margins 2 left, 1 top, 3 right, 4 between two titles.
    const QSize a(30, 10), b(40, 12), hidden;
    QTest::newRow("one row") << std::vector{a, b} << 100 << Rects{{2, 1, 30, 12}, {36, 1, 40, 12}}
                             << 12;
    QTest::newRow("the second title on the next row")
        << std::vector{a, b} << 70 << Rects{{2, 1, 30, 12}, {2, 13, 40, 12}} << 24;
    QTest::newRow("a title just fitting the room")
        << std::vector{a, b} << 2 + 30 + 4 + 40 + 3 << Rects{{2, 1, 30, 12}, {36, 1, 40, 12}} << 12;
    QTest::newRow("a hidden title takes no room")
        << std::vector{a, hidden, b} << 100 << Rects{{2, 1, 30, 12}, {}, {36, 1, 40, 12}} << 12;
    QTest::newRow("wider than the bar: a row of its own, not cut")
        << std::vector{a, QSize(200, 10), b} << 100
        << Rects{{2, 1, 30, 12}, {2, 13, 200, 12}, {2, 25, 40, 12}} << 36;
    QTest::newRow("no title shown") << std::vector{hidden} << 100 << Rects{{}} << 0;
}

// The titles' places as a flow layout gives them: in order, as many on a row as fit.
void TestMenuBar::titleLayout()
{
    QFETCH(std::vector<QSize>, sizes);
    QFETCH(int, width);
    QFETCH(Rects, rects);
    QFETCH(int, height);
    const app::TitleRows rows = app::layOutTitles(sizes, width, {2, 1, 3, 4});
    QCOMPARE(rows.rects, rects);
    QCOMPARE(rows.height, height);
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (!rects[i].isEmpty())
            QCOMPARE(app::titleIndexAt(rows.rects, rects[i].center()), int(i));
    QCOMPARE(app::titleIndexAt(rows.rects, QPoint(width + 5, 0)), -1);
}

// On two rows the bar's lower edge, which the style draws under each title, is drawn under the
// last row only: a title of the first row has no line between it and the title below it.
void TestMenuBar::onlyTheLastRowHasTheBarsLowerEdge()
{
    form_->resize(300, form_->height());
    app::MenuBar* bar = form_->bar();
    QTRY_COMPARE(bar->width(), 300);
    const QImage shot = bar->grab().toImage();
    const QColor ground = bar->palette().color(QPalette::Window);
    const int lastTop = bar->actionGeometry(actionOf("Help1")).top();
    for (const QString& name : kTitles) {
        const QRect place = bar->actionGeometry(actionOf(name));
        const QColor bottom = commonest(shot, QRect(place.bottomLeft(), place.bottomRight()));
        if (place.top() < lastTop)
            QVERIFY2(bottom == ground, qPrintable(name + " has a line under it: " + bottom.name()));
        else
            QVERIFY2(bottom != ground, qPrintable(name + " on the last row has no lower edge"));
    }
}

// The desktop's menu font, larger than the bar has room for on one row at the designed width: the
// window grows by the second row and the client area keeps its designed size.
void TestMenuBar::aLargerMenuFontMakesATallerWindow()
{
    const int oneRow = form_->bar()->height();
    form_.reset();
    const QFont before = QApplication::font("QMenuBar");
    QFont large(QStringLiteral("DejaVu Sans Mono"));
    large.setPointSize(14);
    QApplication::setFont(large, "QMenuBar");
    makeForm();
    QApplication::setFont(before, "QMenuBar");
    app::MenuBar* bar = form_->bar();
    QCOMPARE(bar->font().pointSize(), 14);
    QVERIFY2(bar->height() > oneRow * 3 / 2, qPrintable(QString::number(bar->height())));
    QCOMPARE(form_->clientArea()->size(), QSize(781, 313));
    QCOMPARE(bar->actionGeometry(actionOf("Help1")).right() < 781, true);
}

void TestMenuBar::keys_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("title");      // selected; empty when the bar is left
    QTest::addColumn<QString>("openMenu");   // the innermost open menu's owner, or empty
    QTest::addColumn<QString>("row");        // its highlighted row
    QTest::addColumn<QStringList>("chosen"); // the records chosen, in order
    QTest::addColumn<bool>("listener");      // an assistive technology listens to the keyboard

    // Each case with no listener and with one: the keys must do the same. A menu opening chooses
    // the entry it is opened from.
    const auto row = [](const char* name, const Keys& keys, const QString& title,
                        const QString& openMenu = {}, const QString& highlighted = {},
                        const QStringList& chosen = {}) {
        for (const bool listener : {false, true})
            QTest::addRow("%s%s", name, listener ? ", a listener" : "")
                << keys << title << openMenu << highlighted << chosen << listener;
    };
    const int alt = (Qt::AltModifier | Qt::Key_Alt).toCombined();
    const int f10 = Qt::Key_F10, down = Qt::Key_Down, up = Qt::Key_Up, left = Qt::Key_Left,
              right = Qt::Key_Right, escape = Qt::Key_Escape, enter = Qt::Key_Return;
    row("F10 selects the first title", {f10}, "File1");
    row("a second F10 leaves the bar", {f10, f10}, "");
    const Key f10Pressed{f10, Key::Press}, f10Repeated{f10, Key::Repeat},
        f10Released{f10, Key::Release};
    row("F10 held: only its first press counts",
        {f10Pressed, f10Repeated, f10Repeated, f10Repeated, f10Released}, "File1");
    row("Shift+F10 enters nothing", {f10 | Qt::ShiftModifier}, "");
    row("Alt alone does the same as F10", {alt}, "File1");
    row("a second Alt leaves the bar", {alt, alt}, "");
    row("a third Alt selects again", {alt, alt, alt}, "File1");
    row("Alt held with another key enters nothing", {Qt::Key_X | Qt::AltModifier}, "");
    row("Alt then Down opens the first title's menu", {alt, down}, "File1", "File1", "Newproject1",
        {"File1"});
    row("Right selects the next title", {f10, right}, "RecordMenu");
    row("Left from the first goes round to the last", {f10, left}, "Help1");
    row("Right from the last goes round to the first", {f10, left, right}, "File1");
    row("Escape leaves the bar", {f10, escape}, "");
    row("Down opens the title's menu on its first row", {f10, down}, "File1", "File1",
        "Newproject1", {"File1"});
    row("Up does the same", {f10, up}, "File1", "File1", "Newproject1", {"File1"});
    row("Down on Grid leaves View's submenu shut", {f10, right, right, right, right, down},
        "GridMenu", "GridMenu", "Visible1", {"GridMenu"});
    row("Right on View opens its submenu", {f10, right, right, right, right, down, right},
        "GridMenu", "Visible1", "On1", {"GridMenu", "Visible1"});
    row("Enter on View does the same", {f10, right, right, right, right, down, enter}, "GridMenu",
        "Visible1", "On1", {"GridMenu", "Visible1"});
    row("Right from the Codes menu leaves View's submenu shut",
        {f10, right, right, right, down, right}, "GridMenu", "GridMenu", "Visible1",
        {"CodeMenu", "GridMenu"});
    row("Right in a menu opens the next title's", {f10, down, right}, "RecordMenu", "RecordMenu",
        "Add1", {"File1", "RecordMenu"});
    row("Left in a title's menu opens the previous title's", {f10, down, left}, "Help1", "Help1",
        "Help2", {"File1", "Help1"});
    row("Right on a disabled submenu entry moves on to the next title",
        {f10, down, down, down, right}, "RecordMenu", "RecordMenu", "Add1",
        {"File1", "RecordMenu"});
    row("Right on a submenu entry opens its submenu", {f10, right, down, down, right}, "RecordMenu",
        "Append2", "Appenddocuments1", {"RecordMenu", "Append2"});
    row("Right on a submenu's plain row moves on to the next title",
        {f10, right, down, down, right, right}, "VariableMenu", "VariableMenu", "Add2",
        {"RecordMenu", "Append2", "VariableMenu"});
    row("Left in a submenu closes only the submenu", {f10, right, down, down, right, left},
        "RecordMenu", "RecordMenu", "Append2", {"RecordMenu", "Append2"});
    row("Escape in a title's menu goes back to the title", {f10, down, escape}, "File1", {}, {},
        {"File1"});
    row("a second Escape leaves the bar", {f10, down, escape, escape}, "", {}, {}, {"File1"});
    row("Alt in a menu leaves the bar", {f10, down, alt}, "", {}, {}, {"File1"});
    row("F10 in a menu leaves the bar", {f10, down, f10}, "", {}, {}, {"File1"});
    row("F10 in a submenu closes every menu", {f10, right, down, down, right, f10}, "", {}, {},
        {"RecordMenu", "Append2"});
    row("F10 after that selects the first title again", {f10, down, f10, f10}, "File1", {}, {},
        {"File1"});
    row("Shift+F10 in a menu leaves it open", {f10, down, f10 | Qt::ShiftModifier}, "File1",
        "File1", "Newproject1", {"File1"});
    row("a choice leaves the bar", {f10, down, enter}, "", {}, {}, {"File1", "Newproject1"});
}

void TestMenuBar::keys()
{
    QFETCH(Keys, keys);
    QFETCH(QString, title);
    QFETCH(QString, openMenu);
    QFETCH(QString, row);
    QFETCH(QStringList, chosen);
    QFETCH(bool, listener);
    ChoiceRecorder recorder(form_->mainMenu());
    std::optional<KeyListener> listening;
    if (listener)
        listening.emplace();
    press(keys);
    if (listener) {
        // Every key went through it: a click is a press and a release.
        qsizetype strokes = 0;
        for (const Key& key : keys)
            strokes += key.stroke == Key::Click ? 2 : 1;
        QVERIFY(listening->held >= strokes);
    }
    app::MenuBar* bar = form_->bar();
    QCOMPARE(nameOf(bar->activeAction()), title);
    QCOMPARE(recorder.chosen, chosen);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(popup ? QString::fromStdString(form_->sync().ownerOf(popup)->Name()) : QString(),
             openMenu);
    if (popup) {
        QCOMPARE(nameOf(popup->activeAction()), row);
        QCOMPARE(bar->openMenu(), menuOf(title));
        return;
    }
    // With no menu open, the bar has the keyboard exactly while a title is selected by it; Qt's
    // focus stays where it was.
    QCOMPARE(bar->isKeyboardMode(), !title.isEmpty());
    QCOMPARE(bar->focusedTitle(), bar->activeAction());
    QVERIFY(!bar->hasFocus());
}

// F10 while a box is up is the box's: pressed in the box, or reaching the window after the box came
// (a listener's copy of a key pressed before), it leaves the bar alone.
void TestMenuBar::f10WhileABoxIsUp()
{
    bool boxWasUp = false;
    QAction* title = nullptr;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxWasUp = true;
            QTest::keyClick(box, Qt::Key_F10);
            QKeyEvent copy(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
            QCoreApplication::sendEvent(form_->windowHandle(), &copy);
            title = form_->bar()->activeAction();
            box->close();
        }
    });
    application_->showMessageBox("A box");
    QVERIFY(boxWasUp);
    QCOMPARE(title, nullptr);
    QCOMPARE(form_->bar()->activeAction(), nullptr);
    QVERIFY(!form_->bar()->isKeyboardMode());
}

// The mouse over a title with no menu open makes it hot; a click opens its menu under it, even
// on the second row; moving to another title opens that one's; a click on the open title closes
// it, and the title stays hot until the mouse leaves.
void TestMenuBar::theMouse()
{
    form_->resize(300, form_->height());
    app::MenuBar* bar = form_->bar();
    QTRY_COMPARE(bar->width(), 300);
    QTest::mouseMove(bar, centreOf("CodeMenu"));
    QCOMPARE(nameOf(bar->activeAction()), QString("CodeMenu"));
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QVERIFY(!bar->isKeyboardMode());

    const QRect help = bar->actionGeometry(actionOf("Help1"));
    QVERIFY2(help.top() > 0, "Help is on the first row at 300 px");
    QTest::mouseClick(bar, Qt::LeftButton, {}, help.center());
    QTRY_VERIFY(menuOf("Help1")->isVisible());
    QCOMPARE(menuOf("Help1")->geometry().topLeft(),
             bar->mapToGlobal(help.bottomLeft()) + QPoint(0, 1));

    QTest::mouseMove(menuOf("Help1"),
                     menuOf("Help1")->mapFromGlobal(bar->mapToGlobal(centreOf("File1"))));
    QTRY_VERIFY(menuOf("File1")->isVisible());
    QVERIFY(!menuOf("Help1")->isVisible());
    QCOMPARE(nameOf(bar->activeAction()), QString("File1"));

    QTest::mouseClick(menuOf("File1"), Qt::LeftButton, {},
                      menuOf("File1")->mapFromGlobal(bar->mapToGlobal(centreOf("File1"))));
    QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(nameOf(bar->activeAction()), QString("File1"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar, &leave);
    QCOMPARE(bar->activeAction(), nullptr);

    // With the keyboard on the bar, a click in the client area leaves it.
    press({Qt::Key_F10});
    QVERIFY(bar->isKeyboardMode());
    // Through the native window, as the window system delivers a click.
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {},
                      form_->clientArea()->geometry().topLeft() + QPoint(50, 50));
    QCOMPARE(bar->activeAction(), nullptr);
    QVERIFY(!bar->isKeyboardMode());
    QVERIFY(!bar->hasFocus());
}

// A tiling manager resizes the window under an open menu: where the title moves, its menu closes
// instead of hanging where the title was.
void TestMenuBar::aResizeThatMovesTheOpenTitleClosesItsMenu()
{
    app::MenuBar* bar = form_->bar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, centreOf("Help1"));
    QTRY_VERIFY(menuOf("Help1")->isVisible());
    form_->resize(form_->width() + 40, form_->height()); // Help stays where it was
    QTRY_COMPARE(bar->width(), 781 + 40);
    QVERIFY(menuOf("Help1")->isVisible());
    form_->resize(300, form_->height()); // Help goes to the second row
    QTRY_COMPARE(bar->width(), 300);
    QTRY_VERIFY(!menuOf("Help1")->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(bar->activeAction(), nullptr);
}

// Qt's menus scroll where Qt cuts them, when they are taller than the whole screen; a menu that
// fits on the screen but not under its title is cut there by its placement, and must scroll too:
// Up from its first row goes round to its last, in view.
void TestMenuBar::aMenuCutShorterThanTheScreenScrolls()
{
    // Document, the longest menu, with its title just under the screen's middle: it is cut
    // under its title, where there is more room than above.
    const Keys toDocument{Qt::Key_F10,   Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                          Qt::Key_Right, Qt::Key_Right, Qt::Key_Down};
    QMenu* document = menuOf("EditMenu");
    press(toDocument);
    QTRY_VERIFY(document->isVisible());
    const int natural = document->sizeHint().height();
    press({Qt::Key_Escape, Qt::Key_Escape});
    const QRect screen = form_->screen()->availableGeometry();
    app::MenuBar* bar = form_->bar();
    const QRect title = bar->actionGeometry(actionOf("EditMenu"));
    const int below = screen.height() / 2 - 1;
    QVERIFY2(natural > below && natural < screen.height(),
             qPrintable(QString("%1 in %2").arg(natural).arg(screen.height())));
    form_->move(form_->pos() +
                QPoint(0, screen.bottom() - below - bar->mapToGlobal(title.bottomLeft()).y()));
    QTRY_COMPARE(bar->mapToGlobal(title.bottomLeft()).y(), screen.bottom() - below);

    press(toDocument);
    QTRY_VERIFY(document->isVisible());
    const QRect shown = document->geometry();
    QCOMPARE(shown.top(), bar->mapToGlobal(title.bottomLeft()).y() + 1);
    QCOMPARE(shown.bottom(), screen.bottom());
    QCOMPARE(nameOf(document->activeAction()), QString("CutCmd"));
    press({Qt::Key_Up});
    QCOMPARE(nameOf(document->activeAction()), QString("Wordclould2"));
    QVERIFY2(document->rect().contains(document->actionGeometry(document->activeAction())),
             "the last row is out of view");
    press({Qt::Key_Down});
    QCOMPARE(nameOf(document->activeAction()), QString("CutCmd"));
    QVERIFY2(document->rect().contains(document->actionGeometry(document->activeAction())),
             "the first row is out of view");
}

void TestMenuBar::placement_data()
{
    QTest::addColumn<QRect>("title");
    QTest::addColumn<QSize>("menu");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("place");

    const QRect screen(0, 0, 800, 600);
    const QRect title(100, 20, 60, 20); // rows 20 to 39
    QTest::newRow("fits under the title")
        << title << QSize(200, 300) << screen << QRect(100, 40, 200, 300);
    QTest::newRow("just fits under it")
        << title << QSize(200, 560) << screen << QRect(100, 40, 200, 560);
    QTest::newRow("taller than the room under it, none above: cut, under it")
        << title << QSize(200, 900) << screen << QRect(100, 40, 200, 560);
    const QRect low(100, 500, 60, 20);
    QTest::newRow("no room under it: above it where it fits")
        << low << QSize(200, 300) << screen << QRect(100, 200, 200, 300);
    QTest::newRow("fits nowhere, more room above: cut, above it")
        << low << QSize(200, 900) << screen << QRect(100, 0, 200, 500);
    const QRect middle(100, 290, 60, 20);
    QTest::newRow("fits nowhere, as much room under it: under it")
        << middle << QSize(200, 900) << QRect(0, 0, 800, 600) << QRect(100, 310, 200, 290);
    QTest::newRow("at the screen's right edge: moved in")
        << QRect(700, 20, 60, 20) << QSize(200, 100) << screen << QRect(600, 40, 200, 100);
    QTest::newRow("left of the screen's area: moved in")
        << QRect(-30, 20, 60, 20) << QSize(200, 100) << screen << QRect(0, 40, 200, 100);
    QTest::newRow("wider than the screen: cut to it")
        << title << QSize(900, 100) << screen << QRect(0, 40, 800, 100);
    QTest::newRow("an area away from the origin (a panel, a second screen)")
        << QRect(1400, 950, 60, 20) << QSize(200, 300) << QRect(1280, 30, 400, 950)
        << QRect(1400, 650, 200, 300);
}

// A title's menu never covers its title: under it, above it, or cut to the larger side.
void TestMenuBar::placement()
{
    QFETCH(QRect, title);
    QFETCH(QSize, menu);
    QFETCH(QRect, area);
    QFETCH(QRect, place);
    const QRect got = app::menuPlacement(title, menu, area);
    QCOMPARE(got, place);
    QVERIFY(!got.intersects(title));
    QVERIFY(area.contains(got));
}

namespace {
// The focus events assistive technology has been sent, as they came.
std::vector<std::pair<QPointer<QObject>, int>> gFocusEvents;
void recordFocus(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Focus)
        gFocusEvents.emplace_back(event->object(), event->child());
}
} // namespace

void TestMenuBar::whatAssistiveTechnologyIsTold_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("focusedTitle"); // the title reported focused, if any
    QTest::addColumn<QString>("told");         // what the last focus event named

    const int alt = (Qt::AltModifier | Qt::Key_Alt).toCombined();
    const int f10 = Qt::Key_F10, down = Qt::Key_Down, escape = Qt::Key_Escape;
    QTest::newRow("F10: the first title") << Keys{f10} << "File1"
                                          << "title File1";
    QTest::newRow("Right: the next") << Keys{f10, Qt::Key_Right} << "RecordMenu"
                                     << "title RecordMenu";
    QTest::newRow("Down: the menu's first row, the title no longer") << Keys{f10, down} << ""
                                                                     << "row Newproject1";
    QTest::newRow("Escape in the menu: the title again") << Keys{f10, down, escape} << "File1"
                                                         << "title File1";
    QTest::newRow("Escape on the title: the window") << Keys{f10, escape} << ""
                                                     << "the window";
    QTest::newRow("F10 on the title: the window") << Keys{f10, f10} << ""
                                                  << "the window";
    QTest::newRow("Alt on the title: the window") << Keys{alt, alt} << ""
                                                  << "the window";
    QTest::newRow("F10 in the menu: the window") << Keys{f10, down, f10} << ""
                                                 << "the window";
    QTest::newRow("a choice: the window") << Keys{f10, down, Qt::Key_Return} << ""
                                          << "the window";
}

// Where assistive technology is told the keyboard is: a title while the keyboard is on it, a row
// of an open menu, and the window once the bar is left; never the bar itself, which a screen
// reader would read out as a selected "menu bar" with nothing selected.
void TestMenuBar::whatAssistiveTechnologyIsTold()
{
    QFETCH(Keys, keys);
    QFETCH(QString, focusedTitle);
    QFETCH(QString, told);
    if (!QAccessible::isActive())
        QSKIP("needs an accessibility bridge: unit.tst_menubar.atspi runs this on Xvfb");
    gFocusEvents.clear();
    QAccessible::installUpdateHandler(recordFocus);
    auto restore = qScopeGuard([] { QAccessible::installUpdateHandler(nullptr); });
    app::MenuBar* bar = form_->bar();
    press(keys);
    QAccessibleInterface* barInterface = QAccessible::queryAccessibleInterface(bar);
    QStringList focused;
    for (int i = 0; i < barInterface->childCount(); ++i)
        if (barInterface->child(i)->state().focused)
            focused << nameOf(bar->actions().at(i));
    QCOMPARE(focused.join(','), focusedTitle);

    QStringList events;
    for (const auto& [object, child] : gFocusEvents) {
        if (object == bar && child < 0)
            events << "the bar itself";
        else if (object == bar)
            events << "title " + nameOf(bar->actions().value(child));
        else if (auto* menu = qobject_cast<QMenu*>(object.data()))
            events << "row " + nameOf(menu->actions().value(child));
        else if (object == form_.get())
            events << "the window";
        else
            events << (object ? object->metaObject()->className() : "(gone)");
    }
    QVERIFY2(!events.isEmpty() && events.constLast() == told, qPrintable(events.join(" | ")));
    // Entering gives the bar Qt's focus, which tells of the bar at once; the title follows. What
    // comes after the bar was first entered never names the bar alone.
    const qsizetype entered = events.indexOf(QStringLiteral("the bar itself"));
    QVERIFY2(!events.mid(entered + 1).contains(QStringLiteral("the bar itself")),
             qPrintable(events.join(" | ")));
}

// A tool asks for the title at a point of the screen, with the window away from the screen's
// origin; the mouse over a title makes it hot, not focused, and a tool hears of no focus.
void TestMenuBar::titlesUnderAPointAndUnderTheMouse()
{
    form_->move(230, 170);
    QTRY_COMPARE(form_->pos(), QPoint(230, 170));
    app::MenuBar* bar = form_->bar();
    QAccessibleInterface* barInterface = QAccessible::queryAccessibleInterface(bar);
    for (const QString& name : kTitles) {
        const QPoint onScreen = bar->mapToGlobal(centreOf(name));
        QAccessibleInterface* title = barInterface->childAt(onScreen.x(), onScreen.y());
        QVERIFY2(title && title->object() == actionOf(name), qPrintable(name));
        QVERIFY(title->rect().contains(onScreen));
    }
    QCOMPARE(barInterface->childAt(bar->mapToGlobal(QPoint(bar->width() - 2, 2)).x(),
                                   bar->mapToGlobal(QPoint(bar->width() - 2, 2)).y()),
             nullptr);

    if (!QAccessible::isActive())
        QSKIP("needs an accessibility bridge: unit.tst_menubar.atspi runs this on Xvfb");
    gFocusEvents.clear();
    QAccessible::installUpdateHandler(recordFocus);
    auto restore = qScopeGuard([] { QAccessible::installUpdateHandler(nullptr); });
    QTest::mouseMove(bar, centreOf("CodeMenu"));
    QCOMPARE(nameOf(bar->activeAction()), QString("CodeMenu"));
    QCOMPARE(bar->focusedTitle(), nullptr);
    for (int i = 0; i < barInterface->childCount(); ++i)
        QVERIFY(!barInterface->child(i)->state().focused);
    QVERIFY(gFocusEvents.empty());
}

Q_DECLARE_METATYPE(app::Look)

void TestMenuBar::selectedTitleIsDrawnHot_data()
{
    QTest::addColumn<app::Look>("look");
    QTest::newRow("light") << app::Look::Light;
    QTest::newRow("dark") << app::Look::Dark;
    QTest::newRow("high contrast") << app::Look::HighContrast;
    QTest::newRow("high contrast, inverse") << app::Look::HighContrastInverse;
}

// What a person sees: the title the keyboard is on, and only it, on a box that stands out from
// the bar, its caption readable on it; the pressed title on the highlight; nothing once the bar
// is left.
void TestMenuBar::selectedTitleIsDrawnHot()
{
    QFETCH(app::Look, look);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(app::paletteOf(look, before));
    QCoreApplication::processEvents();
    auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    app::MenuBar* bar = form_->bar();
    const QColor ground = bar->palette().color(QPalette::Window);
    const bool dark = look == app::Look::Dark || look == app::Look::HighContrastInverse;
    QCOMPARE(ground.lightness() < 128, dark);
    // The caption of a title on a high-contrast look reads at 4.5:1 wherever it is, hot or not.
    const double reads =
        look == app::Look::HighContrast || look == app::Look::HighContrastInverse ? 4.5 : 0;
    QStringList wrong = misdrawnTitles(bar->grab().toImage(), reads);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));

    press({Qt::Key_F10, Qt::Key_Right});
    wrong = misdrawnTitles(bar->grab().toImage(), reads, "RecordMenu");
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));

    press({Qt::Key_Down});
    QTRY_VERIFY(menuOf("RecordMenu")->isVisible());
    const QRect place = bar->actionGeometry(actionOf("RecordMenu"));
    const QImage pressed = bar->grab().toImage();
    QCOMPARE(commonest(pressed, place), bar->palette().color(QPalette::Highlight));
    QVERIFY2(best(pressed, place) >= std::max(reads, 3.0),
             qPrintable(QString::number(best(pressed, place))));

    press({Qt::Key_Escape, Qt::Key_Escape});
    wrong = misdrawnTitles(bar->grab().toImage(), reads);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
}

// What is wrong with the titles in `shot` of the bar: each is to be drawn on the bar's ground,
// its caption reading at `reads` or better, except `hot`, on a box that stands out from the
// ground, its caption reading on the box at 4.5:1.
QStringList TestMenuBar::misdrawnTitles(const QImage& shot, double reads, const QString& hot)
{
    app::MenuBar* bar = form_->bar();
    const QColor ground = bar->palette().color(QPalette::Window);
    QStringList wrong;
    for (const QString& name : kTitles) {
        const QRect place = bar->actionGeometry(actionOf(name));
        const QColor box = commonest(shot, place);
        // The caption's darkest or lightest pixel on the colour around it.
        const double caption = best(shot, place);
        if (name != hot && box != ground)
            wrong << QString("%1 is on %2, not the bar's %3").arg(name, box.name(), ground.name());
        if (name == hot && ContrastRatio(box.rgb(), ground.rgb()) <= 1.3)
            wrong
                << QString("the hot %1 is %2 on a bar of %3").arg(name, box.name(), ground.name());
        if (caption < (name == hot ? 4.5 : reads))
            wrong << QString("%1's caption reads at %2").arg(name).arg(caption);
    }
    return wrong;
}

QTEST_APPLESS_MAIN(TestMenuBar)
#include "tst_menubar.moc"
