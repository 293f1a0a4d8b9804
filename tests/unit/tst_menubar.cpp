// The window's menu bar on the real window, offscreen: its titles laid out in order on as many rows
// as the width needs, the keyboard's and the mouse's way through them and their menus, and what a
// person sees of the selected title.
#include "app/bar/menu_bar.h"
#include "app/binding/menu_bar_sync.h"
#include "app/shell/application.h"
#include "app/shell/desktop_look.h"
#include "app/window/form32.h"

#include "program_pictures.h"
#include "real_definition.h"
#include "shown_window.h"

#include <QMenu>
#include <QStyleOptionMenuItem>
#include <QWindow>
#include <QtTest>

#include <memory>

using menu::TMenuItem;

namespace {

const QStringList kTitles = {"File1",    "RecordMenu",    "VariableMenu", "CodeMenu", "GridMenu",
                             "EditMenu", "RetrievalMenu", "AnalyzeMenu",  "Help1"};

// Keys are pressed in order; Qt::AltModifier on a key means Alt alone, pressed and released.
using Keys = QList<int>;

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

class TestMenuBar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void titlesWrapInOrder_data();
    void titlesWrapInOrder();
    void aLargerMenuFontMakesATallerWindow();

    void keys_data();
    void keys();
    void theMouse();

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
        return form_->menuBar()->actionGeometry(actionOf(title)).center();
    }
    void makeForm();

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
    for (const int key : keys) {
        const auto code = Qt::Key(key & ~Qt::KeyboardModifierMask);
        if (key & Qt::AltModifier && code == Qt::Key_Alt) {
            // One press: QTest would press Alt once more for the modifier.
            QTest::keyPress(form_->windowHandle(), Qt::Key_Alt);
            QTest::keyRelease(form_->windowHandle(), Qt::Key_Alt);
        } else {
            QTest::keyClick(form_->windowHandle(), code,
                            Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        }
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
    app::MenuBar* bar = form_->menuBar();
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

// The desktop's menu font, larger than the bar has room for on one row at the designed width: the
// window grows by the second row and the client area keeps its designed size.
void TestMenuBar::aLargerMenuFontMakesATallerWindow()
{
    const int oneRow = form_->menuBar()->height();
    form_.reset();
    const QFont before = QApplication::font("QMenuBar");
    QFont large(QStringLiteral("DejaVu Sans Mono"));
    large.setPointSize(14);
    QApplication::setFont(large, "QMenuBar");
    makeForm();
    QApplication::setFont(before, "QMenuBar");
    app::MenuBar* bar = form_->menuBar();
    QCOMPARE(bar->font().pointSize(), 14);
    QVERIFY2(bar->height() > oneRow * 3 / 2, qPrintable(QString::number(bar->height())));
    QCOMPARE(form_->clientArea()->size(), QSize(781, 313));
    QCOMPARE(bar->actionGeometry(actionOf("Help1")).right() < 781, true);
}

void TestMenuBar::keys_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("title");    // selected; empty when the bar is left
    QTest::addColumn<QString>("openMenu"); // the innermost open menu's owner, or empty
    QTest::addColumn<QString>("row");      // its highlighted row

    const int alt = Qt::Key_Alt | Qt::AltModifier;
    QTest::newRow("F10 selects the first title") << Keys{Qt::Key_F10} << "File1"
                                                 << ""
                                                 << "";
    QTest::newRow("Alt alone does the same") << Keys{alt} << "File1"
                                             << ""
                                             << "";
    QTest::newRow("a second Alt leaves the bar") << Keys{alt, alt} << ""
                                                 << ""
                                                 << "";
    QTest::newRow("Right selects the next title")
        << Keys{Qt::Key_F10, Qt::Key_Right} << "RecordMenu"
        << ""
        << "";
    QTest::newRow("Left from the first goes round to the last")
        << Keys{Qt::Key_F10, Qt::Key_Left} << "Help1"
        << ""
        << "";
    QTest::newRow("Right from the last goes round to the first")
        << Keys{Qt::Key_F10, Qt::Key_Left, Qt::Key_Right} << "File1"
        << ""
        << "";
    QTest::newRow("Escape leaves the bar") << Keys{Qt::Key_F10, Qt::Key_Escape} << ""
                                           << ""
                                           << "";
    QTest::newRow("Down opens the title's menu on its first row")
        << Keys{Qt::Key_F10, Qt::Key_Down} << "File1"
        << "File1"
        << "Newproject1";
    QTest::newRow("Right in a menu opens the next title's")
        << Keys{Qt::Key_F10, Qt::Key_Down, Qt::Key_Right} << "RecordMenu"
        << "RecordMenu"
        << "Add1";
    QTest::newRow("Left in a title's menu opens the previous title's")
        << Keys{Qt::Key_F10, Qt::Key_Down, Qt::Key_Left} << "Help1"
        << "Help1"
        << "Help2";
    QTest::newRow("Right on a disabled submenu entry moves on to the next title")
        << Keys{Qt::Key_F10, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}
        << "RecordMenu"
        << "RecordMenu"
        << "Add1";
    QTest::newRow("Right on a submenu entry opens its submenu")
        << Keys{Qt::Key_F10, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}
        << "RecordMenu"
        << "Append2"
        << "Appenddocuments1";
    QTest::newRow("Right on a submenu's plain row moves on to the next title")
        << Keys{Qt::Key_F10,  Qt::Key_Right, Qt::Key_Down,
                Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}
        << "VariableMenu"
        << "VariableMenu"
        << "Add2";
    QTest::newRow("Left in a submenu closes only the submenu")
        << Keys{Qt::Key_F10, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left}
        << "RecordMenu"
        << "RecordMenu"
        << "Append2";
    QTest::newRow("Escape in a title's menu goes back to the title")
        << Keys{Qt::Key_F10, Qt::Key_Down, Qt::Key_Escape} << "File1"
        << ""
        << "";
    QTest::newRow("a second Escape leaves the bar")
        << Keys{Qt::Key_F10, Qt::Key_Down, Qt::Key_Escape, Qt::Key_Escape} << ""
        << ""
        << "";
    QTest::newRow("Alt in a menu leaves the bar") << Keys{Qt::Key_F10, Qt::Key_Down, alt} << ""
                                                  << ""
                                                  << "";
    QTest::newRow("a choice leaves the bar")
        << Keys{Qt::Key_F10, Qt::Key_Down, Qt::Key_Return} << ""
        << ""
        << "";
}

void TestMenuBar::keys()
{
    QFETCH(Keys, keys);
    QFETCH(QString, title);
    QFETCH(QString, openMenu);
    QFETCH(QString, row);
    press(keys);
    app::MenuBar* bar = form_->menuBar();
    QCOMPARE(nameOf(bar->activeAction()), title);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(popup ? QString::fromStdString(form_->sync().ownerOf(popup)->Name()) : QString(),
             openMenu);
    if (popup) {
        QCOMPARE(nameOf(popup->activeAction()), row);
        QCOMPARE(bar->openMenu(), menuOf(title));
        return;
    }
    // With no menu open, the bar has the keyboard exactly while a title is selected by it.
    QCOMPARE(bar->isKeyboardMode(), !title.isEmpty());
    QCOMPARE(bar->hasFocus(), !title.isEmpty());
}

// The mouse over a title with no menu open makes it hot; a click opens its menu under it, even
// on the second row; moving to another title opens that one's; a click on the open title closes
// it, and the title stays hot until the mouse leaves.
void TestMenuBar::theMouse()
{
    form_->resize(300, form_->height());
    app::MenuBar* bar = form_->menuBar();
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
    app::MenuBar* bar = form_->menuBar();
    const QColor ground = bar->palette().color(QPalette::Window);
    const bool dark = look == app::Look::Dark || look == app::Look::HighContrastInverse;
    QCOMPARE(ground.lightness() < 128, dark);
    // The caption of a title on a high-contrast look reads at 4.5:1 wherever it is, hot or not.
    const double reads =
        look == app::Look::HighContrast || look == app::Look::HighContrastInverse ? 4.5 : 0;
    const QImage plain = bar->grab().toImage();
    for (const QString& name : kTitles) {
        const QRect place = bar->actionGeometry(actionOf(name));
        QVERIFY2(best(plain, place) >= reads, qPrintable(name));
    }

    press({Qt::Key_F10, Qt::Key_Right});
    const QImage shot = bar->grab().toImage();
    for (const QString& name : kTitles) {
        const QRect place = bar->actionGeometry(actionOf(name));
        const QColor box = commonest(shot, place);
        if (name == "RecordMenu") {
            QVERIFY2(
                ContrastRatio(box.rgb(), ground.rgb()) > 1.3,
                qPrintable(
                    QString("the hot title is %1 on a bar of %2").arg(box.name(), ground.name())));
            // The caption's darkest or lightest pixel reads on the box.
            QVERIFY2(best(shot, place) >= 4.5, qPrintable(QString::number(best(shot, place))));
        } else {
            QCOMPARE(box, ground);
        }
    }

    press({Qt::Key_Down});
    QTRY_VERIFY(menuOf("RecordMenu")->isVisible());
    const QRect place = bar->actionGeometry(actionOf("RecordMenu"));
    const QImage pressed = bar->grab().toImage();
    QCOMPARE(commonest(pressed, place), bar->palette().color(QPalette::Highlight));
    QVERIFY2(best(pressed, place) >= std::max(reads, 3.0),
             qPrintable(QString::number(best(pressed, place))));

    press({Qt::Key_Escape, Qt::Key_Escape});
    const QImage left = bar->grab().toImage();
    for (const QString& name : kTitles)
        QCOMPARE(commonest(left, bar->actionGeometry(actionOf(name))), ground);
}

QTEST_APPLESS_MAIN(TestMenuBar)
#include "tst_menubar.moc"
