// The menu pictures as a person sees them, grabbed from the real menus of both programs on the
// offscreen platform: list images through their masks, disabled images embossed, the records' own
// bitmaps without their transparent colour, one image column for every row of iconbench, marks,
// out-of-range indexes, and rows at a higher pixel density.
//
// Pixel checks compare picture areas, never whole rows, so that they do not depend on fonts:
// a picture is found by exact match anywhere in its row, and a caption's place is the first
// column holding a text-coloured pixel.
//
// Density: the programs switch Qt's own scaling off, so the screen's logical DPI reaches the
// widgets as it is; on the offscreen platform QT_FONT_DPI sets it (QT_FONT_DPI=144 gives
// logicalDpiX() 144 at a device pixel ratio of 1). The suite runs once at 96 DPI and once under
// QT_FONT_DPI=144. Set BENCH_PICTURES_DUMP to a folder to keep the grabbed rows as PNG files.
#include "app/binding/drop_down_menu.h"
#include "app/binding/menu_bar_sync.h"
#include "app/shell/desktop_look.h"
#include "app/shell/process_wide.h"
#include "app/window/form32.h"
#include "images/application_icon.h"
#include "images/image_list.h"
#include "images/item_bitmap_image.h"
#include "menu/definition_reader.h"
#include "program_pictures.h"
#include "real_definition.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QtTest>
#include <optional>

using menu::TMenuItem;

namespace {

QImage bitmapFile(const char* name)
{
    QFile file(QStringLiteral(":/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no resource %s", name);
    const QByteArray bytes = file.readAll();
    menu::ItemBitmap bitmap;
    bitmap.file.assign(bytes.begin(), bytes.end());
    bitmap.width = 18;
    bitmap.height = 18;
    return images::DecodeItemBitmap(bitmap);
}

} // namespace

class TestMenuPictures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void exitShowsItsImage_data();
    void exitShowsItsImage();
    void disabledImagesEmbossed_data();
    void disabledImagesEmbossed();
    void ownBitmaps_data();
    void ownBitmaps();
    void keepsNearWhiteOfTheKey_data();
    void keepsNearWhiteOfTheKey();
    void captionsLineUp();
    void radioMarkWithoutImage();
    void indexOutOfRangeShowsNothing_data();
    void indexOutOfRangeShowsNothing();
    void checkedRowKeepsItsImage();
    void plainShowsNoListImages();
    void whoDrawsTheRows_data();
    void whoDrawsTheRows();
    void listImagesAtScreenDensity();
    void applicationIconFromItsGroup();
    void largeIconImageFromItsGroup();
    void brokenIconGroups_data();
    void brokenIconGroups();

private:
    app::TForm32& open(Program program);
    TMenuItem& item(const char* name) const;
    QAction* action(const char* name) const;
    QMenu* show(const char* owner);
    QImage grabRow(QMenu* menu, const char* name, bool highlighted = false);
    QRgb ground(QMenu* menu, bool highlighted) const;
    // What most of a grabbed row shows: its ground, the faint highlight of a disabled row too.
    static QRgb groundOf(const QImage& row);
    QRgb text(QMenu* menu, bool highlighted) const;
    int captionStart(const QImage& row, int from, QRgb textColour) const;
    struct Column {
        int left;  // inside the menu's frame
        int right; // before the captions
    };
    Column imageColumn(QMenu* menu);
    void dump(const QImage& image, const QString& name) const;

    std::string definitionText_;
    std::unique_ptr<app::TForm32> form_;
};

void TestMenuPictures::initTestCase()
{
    definitionText_ = RealDefinitionText();
    QVERIFY(!definitionText_.empty());
    QVERIFY(ScreenAtAskedDensity());
}

void TestMenuPictures::cleanup()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    form_.reset();
}

app::TForm32& TestMenuPictures::open(Program program)
{
    form_ = BuildProgramWindow(program, definitionText_);
    // The rows of submenus that are shown here without the menus above them.
    form_->sync().makeAllRows();
    return *form_;
}

TMenuItem& TestMenuPictures::item(const char* name) const
{
    return RecordNamed(form_->mainMenu(), name);
}

QAction* TestMenuPictures::action(const char* name) const
{
    return form_->sync().actionOf(item(name));
}

QMenu* TestMenuPictures::show(const char* owner)
{
    QMenu* menu = form_->sync().menuOf(item(owner));
    if (!menu)
        qFatal("no menu for %s", owner);
    menu->popup(QPoint(20, 20));
    if (!QTest::qWaitForWindowExposed(menu))
        qWarning("menu %s not exposed", owner);
    return menu;
}

QImage TestMenuPictures::grabRow(QMenu* menu, const char* name, bool highlighted)
{
    QAction* row = action(name);
    menu->setActiveAction(highlighted ? row : nullptr);
    const QImage image =
        menu->grab(menu->actionGeometry(row)).toImage().convertToFormat(QImage::Format_RGB32);
    dump(image, QString("%1%2").arg(name, highlighted ? "-highlighted" : ""));
    return image;
}

QRgb TestMenuPictures::ground(QMenu* menu, bool highlighted) const
{
    // What an empty part of a row shows: the menu's own background, or the highlight.
    if (highlighted)
        return menu->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    const QImage panel = menu->grab(QRect(0, 0, menu->width(), 6)).toImage();
    return panel.pixel(menu->width() / 2, 3) | 0xFF000000;
}

QRgb TestMenuPictures::groundOf(const QImage& row)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < row.height(); ++y)
        for (int x = 0; x < row.width(); ++x)
            ++counts[row.pixel(x, y) | 0xFF000000];
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    return most;
}

QRgb TestMenuPictures::text(QMenu* menu, bool highlighted) const
{
    return menu->palette().color(highlighted ? QPalette::HighlightedText : QPalette::Text).rgb();
}

// The first column at or right of `from` with a pixel near the text colour; -1 if none.
int TestMenuPictures::captionStart(const QImage& row, int from, QRgb textColour) const
{
    for (int x = std::max(0, from); x < row.width(); ++x)
        for (int y = 0; y < row.height(); ++y)
            if (ColourDistance(row.pixel(x, y), textColour) < 96)
                return x;
    return -1;
}

// The part of the rows of `menu` left of their captions, measured on a row without a picture:
// from inside the menu's frame to the column before the caption.
TestMenuPictures::Column TestMenuPictures::imageColumn(QMenu* menu)
{
    const QRgb back = ground(menu, false);
    for (QAction* row : menu->actions()) {
        const TMenuItem* record = form_->sync().itemOf(row);
        if (row->isSeparator() || !row->isVisible() || !record || record->ImageIndex() >= 0 ||
            record->HasBitmap() || record->Checked())
            continue;
        const QImage image = menu->grab(menu->actionGeometry(row)).toImage();
        int left = 0;
        while (left < image.width() && (image.pixel(left, image.height() / 2) | 0xFF000000) != back)
            ++left;
        // First letters differ in their side bearings by up to two pixels.
        return {left, captionStart(image, 0, text(menu, false)) - 3};
    }
    qFatal("no row without a picture");
}

// Every pixel of the image column of `row`, but for a pixel-wide edge where the toolkit may draw
// the outline of a highlight.
template <typename Visit> void forEachInColumn(const QImage& row, int left, int right, Visit visit)
{
    for (int y = 1; y < row.height() - 1; ++y)
        for (int x = left + 1; x < right; ++x)
            visit(x, y, row.pixel(x, y) | 0xFF000000);
}

// The first pixel of the image column of `row` for which `wrong` holds, as text; empty if none.
template <typename Wrong> QString firstWrong(const QImage& row, int left, int right, Wrong wrong)
{
    QString found;
    forEachInColumn(row, left, right, [&](int x, int y, QRgb p) {
        if (found.isEmpty() && wrong(x, y, p))
            found = QString("(%1,%2) is %3").arg(x).arg(y).arg(p, 8, 16, QLatin1Char('0'));
    });
    return found;
}

void TestMenuPictures::dump(const QImage& image, const QString& name) const
{
    static int serial = 0;
    const QString folder = qEnvironmentVariable("BENCH_PICTURES_DUMP");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString tag = QTest::currentDataTag() ? QTest::currentDataTag() : "";
    const QString file = QString("%1-%2-%3-%4-%5dpi.png")
                             .arg(++serial, 3, 10, QLatin1Char('0'))
                             .arg(QTest::currentTestFunction(), tag, name)
                             .arg(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()));
    image.save(folder + "/" + QString(file).replace(QRegularExpression("[^A-Za-z0-9.-]"), "_"));
}

void TestMenuPictures::exitShowsItsImage_data()
{
    QTest::addColumn<bool>("highlighted");
    QTest::newRow("plain row") << false;
    QTest::newRow("highlighted") << true;
}

// Image 20 pixel for pixel, its masked pixels showing the row's background, the highlight
// included; vertically centred, and left of the caption.
void TestMenuPictures::exitShowsItsImage()
{
    QFETCH(bool, highlighted);
    const app::TForm32& form = open(Program::Icon);
    QMenu* menu = show("File1");
    const QImage row = grabRow(menu, "Quit1", highlighted);
    const QImage& picture = form.menuImages()->Image(20);
    const QList<QPoint> at = FindPicture(row, picture, ground(menu, highlighted));
    QCOMPARE(at.size(), 1);
    const int above = at[0].y();
    const int below = row.height() - at[0].y() - 16;
    QVERIFY2(std::abs(above - below) <= 1,
             qPrintable(QString("%1 above, %2 below").arg(above).arg(below)));
    QVERIFY(captionStart(row, at[0].x() + 16, text(menu, highlighted)) > at[0].x() + 16);
}

void TestMenuPictures::disabledImagesEmbossed_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("highlighted");

    QTest::newRow("Reopen") << "File1"
                            << "Reopenproject1" << 5 << false;
    QTest::newRow("Reopen, highlighted") << "File1"
                                         << "Reopenproject1" << 5 << true;
    QTest::newRow("Reorder") << "VariableMenu"
                             << "Reorder1" << 25 << false;
    QTest::newRow("Reorder, highlighted") << "VariableMenu"
                                          << "Reorder1" << 25 << true;
}

// Only the palette's Light and Dark and the background inside the picture: the emboss of the
// image's shape, never its own colours. The menu gets a Light that differs from its background,
// so that the lower-right edge of the emboss shows.
void TestMenuPictures::disabledImagesEmbossed()
{
    QFETCH(QString, owner);
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(bool, highlighted);

    const app::TForm32& form = open(Program::Icon);
    QMenu* menu = form_->sync().menuOf(item(qPrintable(owner)));
    QPalette palette = menu->palette();
    palette.setColor(QPalette::Light, QColor(0xF0, 0xD8, 0xA0));
    menu->setPalette(palette);
    show(qPrintable(owner));
    QAction* row = action(qPrintable(name));
    QVERIFY(!row->isEnabled());
    const QImage image = grabRow(menu, qPrintable(name), highlighted);
    // A highlighted disabled row lies on a faint highlight; the picture is embossed on it the same.
    const bool shownHighlighted = menu->activeAction() == row;
    const QImage& picture = form.menuImages()->Image(index);
    const QImage expected =
        Embossed(picture, palette.color(QPalette::Disabled, QPalette::Light).rgb(),
                 palette.color(QPalette::Disabled, QPalette::Dark).rgb(),
                 shownHighlighted ? groundOf(image) : ground(menu, false));
    QCOMPARE(FindPicture(image, expected, std::nullopt).size(), 1);
    QVERIFY(FindPicture(image, picture, std::nullopt).isEmpty());
}

void TestMenuPictures::ownBitmaps_data()
{
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("iconbench, Expand All") << Program::Icon << "Expandall2"
                                           << "expandall.bmp" << true;
    QTest::newRow("iconbench, Collapse All") << Program::Icon << "Collapseall2"
                                             << "collapseall.bmp" << true;
    QTest::newRow("plainbench, Expand All") << Program::Plain << "Expandall2"
                                            << "expandall.bmp" << true;
    QTest::newRow("plainbench, Collapse All") << Program::Plain << "Collapseall2"
                                              << "collapseall.bmp" << true;
    QTest::newRow("iconbench, Expand All disabled") << Program::Icon << "Expandall2"
                                                    << "expandall.bmp" << false;
    QTest::newRow("plainbench, Expand All disabled") << Program::Plain << "Expandall2"
                                                     << "expandall.bmp" << false;
}

// The bitmap without its magenta, unsmoothed: only its own colours in a box that is 16x16 where
// the check-mark glyph is at most 18 pixels; where the glyph is larger, the bitmap itself 1:1.
// The same highlighted or not, and on a disabled row, where a list image would be embossed.
void TestMenuPictures::ownBitmaps()
{
    QFETCH(Program, program);
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(bool, enabled);

    open(program);
    item(qPrintable(name)).SetEnabled(enabled);
    QMenu* menu = show("RecordMenu");
    const Column column = imageColumn(menu);
    const QImage bitmap = bitmapFile(qPrintable(file));
    QSet<QRgb> colours;
    QRect opaque;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            if (qAlpha(bitmap.pixel(x, y))) {
                colours.insert(bitmap.pixel(x, y) | 0xFF000000);
                opaque |= QRect(x, y, 1, 1);
            }
    const int glyph = menu->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, menu);
    const int side = glyph <= 18 ? 16 : 18;
    const QSize extent(qRound(opaque.width() * side / 18.0), qRound(opaque.height() * side / 18.0));
    dump(menu->grab().toImage(), "menu");

    for (bool highlighted : {false, true}) {
        const QImage row = grabRow(menu, qPrintable(name), highlighted);
        const QRgb back = highlighted && !enabled ? groundOf(row) : ground(menu, highlighted);
        // Magenta is no colour of the bitmap once decoded.
        const QString stray = firstWrong(row, column.left, column.right, [&](int, int, QRgb p) {
            return p != back && !colours.contains(p);
        });
        QVERIFY2(stray.isEmpty(), qPrintable(stray + ", no colour of the bitmap"));
        QRect box;
        forEachInColumn(row, column.left, column.right, [&](int x, int y, QRgb p) {
            if (p != back)
                box |= QRect(x, y, 1, 1);
        });
        // The bitmap's opaque part, stretched to the box: a row or column more or less.
        QVERIFY2(std::abs(box.width() - extent.width()) <= 1 &&
                     std::abs(box.height() - extent.height()) <= 1,
                 qPrintable(QString("picture %1x%2, the bitmap's stretched to %3x%4")
                                .arg(box.width())
                                .arg(box.height())
                                .arg(extent.width())
                                .arg(extent.height())));
        if (side == 18)
            QCOMPARE(FindPicture(row, bitmap, back).size(), 1);
    }
}

void TestMenuPictures::keepsNearWhiteOfTheKey_data()
{
    QTest::addColumn<Program>("program");
    QTest::newRow("iconbench") << Program::Icon;
    QTest::newRow("plainbench") << Program::Plain;
}

// White is left out of the key, its near-white pixels stay: on a highlight, where white would
// show as such, and the near-white ones are seen.
void TestMenuPictures::keepsNearWhiteOfTheKey()
{
    QFETCH(Program, program);
    open(program);
    QMenu* menu = show("AISettings1");
    const Column column = imageColumn(menu);
    const QImage row = grabRow(menu, "APIkeysettings1", true);
    int nearWhite = 0;
    int gold = 0;
    const QString white = firstWrong(row, column.left, column.right,
                                     [](int, int, QRgb p) { return p == qRgb(255, 255, 255); });
    QVERIFY2(white.isEmpty(), qPrintable(white));
    forEachInColumn(row, column.left, column.right, [&](int, int, QRgb p) {
        nearWhite += p == qRgb(0xFC, 0xFC, 0xF8) || p == qRgb(0xF8, 0xF8, 0xF8);
        gold += p == qRgb(0xD8, 0xA8, 0x20);
    });
    QVERIFY2(nearWhite >= 6, qPrintable(QString::number(nearWhite)));
    QVERIFY2(gold >= 20, qPrintable(QString::number(gold)));
}

// In iconbench every row keeps the image column: "Append" (no picture), "Find Duplicates..."
// (image 131) and "Expand All" (its own bitmap) start their captions at one place.
void TestMenuPictures::captionsLineUp()
{
    const app::TForm32& form = open(Program::Icon);
    QMenu* menu = show("RecordMenu");
    const QRgb back = ground(menu, false);
    const QRgb ink = text(menu, false);
    const QImage append = grabRow(menu, "Append2");
    const QImage duplicates = grabRow(menu, "FindDuplicatesCmd");
    const QImage expand = grabRow(menu, "Expandall2");

    const QList<QPoint> image = FindPicture(duplicates, form.menuImages()->Image(131), back);
    QCOMPARE(image.size(), 1);
    dump(menu->grab().toImage(), "menu");
    // Right of both pictures: the bitmap's box (16 or 18 wide) shares the image's centre.
    const int column = image[0].x() + 18;

    const int a = captionStart(append, 1, ink);
    const int d = captionStart(duplicates, column, ink);
    const int e = captionStart(expand, column, ink);
    QVERIFY2(
        a > image[0].x() + 16,
        qPrintable(
            QString("Append's caption at %1, the image up to %2").arg(a).arg(image[0].x() + 16)));
    // The first letters A, F and E differ in their side bearings by a pixel at most.
    QVERIFY2(
        std::abs(a - d) <= 1 && std::abs(a - e) <= 1,
        qPrintable(QString("Append %1, Find Duplicates %2, Expand All %3").arg(a).arg(d).arg(e)));
}

// A checked radio row without a picture shows a round mark in the image column; unchecked
// through the model, the column is empty.
void TestMenuPictures::radioMarkWithoutImage()
{
    open(Program::Icon);
    QMenu* menu = show("Menu1");
    const Column column = imageColumn(menu);
    const QRgb ink = text(menu, false);
    const auto mark = [&](const QImage& row) {
        QRect box;
        int count = 0;
        forEachInColumn(row, column.left, column.right, [&](int x, int y, QRgb p) {
            if (ColourDistance(p, ink) < 96) {
                box |= QRect(x, y, 1, 1);
                ++count;
            }
        });
        return std::pair(box, count);
    };
    QVERIFY(item("Full1").Checked());
    QVERIFY(item("Full1").RadioItem());
    const auto [box, count] = mark(grabRow(menu, "Full1"));
    QVERIFY2(count >= 9, qPrintable(QString::number(count)));
    // Round, not a tick: as wide as high, and filled.
    QVERIFY2(std::abs(box.width() - box.height()) <= 1,
             qPrintable(QString("%1x%2").arg(box.width()).arg(box.height())));
    QVERIFY2(
        count * 2 >= box.width() * box.height(),
        qPrintable(QString("%1 pixels in %2x%3").arg(count).arg(box.width()).arg(box.height())));

    item("Full1").SetChecked(false);
    QCOMPARE(mark(grabRow(menu, "Full1")).second, 0);
}

void TestMenuPictures::indexOutOfRangeShowsNothing_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("190") << 190;
    QTest::newRow("191, a cell of the stream's room") << 191;
    QTest::newRow("5000") << 5000;
    QTest::newRow("-1") << -1;
}

// "Exit" given an index past the list: the row repaints with an empty image column and its
// caption where it was.
void TestMenuPictures::indexOutOfRangeShowsNothing()
{
    QFETCH(int, index);
    open(Program::Icon);
    QMenu* menu = show("File1");
    const QRgb back = ground(menu, false);
    const Column column = imageColumn(menu);
    const int caption = captionStart(grabRow(menu, "Quit1"), column.right + 1, text(menu, false));
    item("Quit1").SetImageIndex(index);
    const QImage row = grabRow(menu, "Quit1");
    const QString shown =
        firstWrong(row, column.left, column.right, [&](int, int, QRgb p) { return p != back; });
    QVERIFY2(shown.isEmpty(), qPrintable(shown));
    QCOMPARE(captionStart(row, 1, text(menu, false)), caption);
}

// A checked row with a list image: the image through its mask on one checked background that is
// not the row's, and no mark anywhere in the column.
void TestMenuPictures::checkedRowKeepsItsImage()
{
    const app::TForm32& form = open(Program::Icon);
    QMenu* menu = show("File1");
    const QRgb back = ground(menu, false);
    const Column column = imageColumn(menu);
    const QImage& picture = form.menuImages()->Image(3);
    QCOMPARE(FindPicture(grabRow(menu, "Newproject1"), picture, back).size(), 1);

    item("Newproject1").SetChecked(true);
    QStyleOptionMenuItem shown;
    qobject_cast<app::DropDownMenu*>(menu)->initStyleOption(&shown, action("Newproject1"));
    QVERIFY(shown.checked);
    const QImage row = grabRow(menu, "Newproject1");
    const QList<QPoint> at = FindPicture(row, picture, std::nullopt);
    QCOMPARE(at.size(), 1);
    QSet<QRgb> under;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (!qAlpha(picture.pixel(x, y)))
                under.insert(row.pixel(at[0].x() + x, at[0].y() + y) | 0xFF000000);
    QCOMPARE(under.size(), 1);
    QVERIFY(*under.begin() != back);
    // Nothing text-coloured around the picture: no mark.
    const QRect inside(at[0], QSize(16, 16));
    const QString mark = firstWrong(row, column.left, column.right, [&](int x, int y, QRgb p) {
        return !inside.contains(x, y) && ColourDistance(p, text(menu, false)) < 96;
    });
    QVERIFY2(mark.isEmpty(), qPrintable(mark));
}

// plainbench: no list; the rows of records that name an image look like rows without a picture.
void TestMenuPictures::whoDrawsTheRows_data()
{
    QTest::addColumn<Program>("program");
    QTest::addColumn<bool>("toolkit");
    QTest::newRow("plainbench: the toolkit, no list bound") << Program::Plain << true;
    QTest::newRow("iconbench: the system, with the list bound") << Program::Icon << false;
}

// Without an image list the toolkit draws the rows (but for a record's own bitmap): a row without
// a picture is pixel for pixel the row a plain Qt menu draws for the same text, in the same look
// and width. With the list bound the system draws every row below the bar, and the two differ.
void TestMenuPictures::whoDrawsTheRows()
{
    QFETCH(Program, program);
    QFETCH(bool, toolkit);
    open(program);
    QMenu* menu = show("File1");
    QAction* save = action("Save1");
    // The same rows in a menu of Qt's own, so that its columns come out as wide.
    QMenu plain;
    plain.setFont(menu->font());
    QAction* same = nullptr;
    for (const QAction* row : menu->actions()) {
        QAction* copy = row->isSeparator() ? plain.addSeparator() : plain.addAction(row->text());
        copy->setEnabled(row->isEnabled());
        if (row->menu()) { // a submenu entry is measured with its arrow
            auto* submenu = new QMenu(&plain);
            submenu->addAction(QStringLiteral("-"));
            copy->setMenu(submenu);
        }
        if (row == save)
            same = copy;
    }
    plain.popup(QPoint(400, 20));
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    const QImage ours = menu->grab(menu->actionGeometry(save)).toImage();
    const QImage qts = plain.grab(plain.actionGeometry(same)).toImage();
    QCOMPARE(ours == qts, toolkit);
    plain.close();
}

void TestMenuPictures::plainShowsNoListImages()
{
    open(Program::Plain);
    int naming = 0;
    for (const char* owner : {"File1", "RecordMenu", "VariableMenu", "CodeMenu", "AISettings1"}) {
        QMenu* menu = show(owner);
        const QRgb back = ground(menu, false);
        const Column column = imageColumn(menu);
        for (QAction* row : menu->actions()) {
            const TMenuItem* record = form_->sync().itemOf(row);
            if (!record || row->isSeparator() || !row->isVisible() || record->ImageIndex() < 0)
                continue;
            ++naming;
            const QImage image = menu->grab(menu->actionGeometry(row)).toImage();
            const QString what = QString::fromStdString(record->Name());
            const QString shown = firstWrong(image, column.left, column.right,
                                             [&](int, int, QRgb p) { return p != back; });
            QVERIFY2(shown.isEmpty(), qPrintable(what + ": " + shown));
            if (record->Name() == "Quit1")
                dump(image, "Quit1");
        }
        menu->close();
    }
    QVERIFY2(naming >= 40, qPrintable(QString::number(naming)));
}

// List images are never rescaled: 16x16 device pixels at any density, while the row grows with
// the check-mark glyph.
void TestMenuPictures::listImagesAtScreenDensity()
{
    const app::TForm32& form = open(Program::Icon);
    QMenu* menu = show("File1");
    const int dpi = menu->logicalDpiX();
    const int glyph = menu->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, menu);
    QCOMPARE(glyph, qRound(14.0 * dpi / 96)); // Fusion's glyph follows the density
    const QImage row = grabRow(menu, "Quit1");
    QCOMPARE(FindPicture(row, form.menuImages()->Image(20), ground(menu, false)).size(), 1);
    QVERIFY2(row.height() >= std::max(glyph, 16) + 4,
             qPrintable(QString("row %1 high at %2 DPI").arg(row.height()).arg(dpi)));
    if (dpi >= 144)
        QVERIFY2(row.height() >= 16 * dpi / 96, qPrintable(QString::number(row.height())));
}

namespace {

QByteArray storedIconGroup()
{
    QFile file(QStringLiteral(":/MAINICON.ico"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no resource MAINICON.ico");
    return file.readAll();
}

QList<int> iconSizes(const QIcon& icon)
{
    QList<int> sizes;
    for (const QSize size : icon.availableSizes()) {
        if (size.width() != size.height())
            return {-1};
        sizes.push_back(size.width());
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// Where the directory entry `index` of a group says its image lies.
qsizetype imageOffset(const QByteArray& group, int index)
{
    return qFromLittleEndian<quint32>(group.constData() + 6 + 16 * index + 12);
}

} // namespace

void TestMenuPictures::applicationIconFromItsGroup()
{
    // Every 32-bit image of the group, pixel for pixel as drawn (the build writes the same
    // drawing as PNG files for the desktop's icon theme); not the 256-pixel PNG image.
    const QIcon icon = images::IconFromIconGroup(storedIconGroup());
    QCOMPARE(iconSizes(icon), (QList<int>{16, 24, 32, 48}));
    for (const int size : {16, 24, 32, 48}) {
        const QImage drawn = QImage(QStringLiteral(BENCH_GENERATED_DIR "/icon-%1.png").arg(size))
                                 .convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!drawn.isNull(), qPrintable(QString("icon-%1.png").arg(size)));
        const QImage got =
            icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(got.size(), drawn.size());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb a = got.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                // Fully transparent pixels may differ in colour only.
                if (a != b && (qAlpha(a) != 0 || qAlpha(b) != 0))
                    QFAIL(qPrintable(QString("%1 px at %2,%3: %4, drawn %5")
                                         .arg(size)
                                         .arg(x)
                                         .arg(y)
                                         .arg(a, 8, 16)
                                         .arg(b, 8, 16)));
            }
    }
}

void TestMenuPictures::largeIconImageFromItsGroup()
{
    // The 256-pixel image, stored as PNG, joins the small ones as drawn; the small ones stay.
    const QByteArray group = storedIconGroup();
    const QIcon small = images::IconFromIconGroup(group);
    const QIcon icon = images::WithPngImagesOfIconGroup(small, group);
    QCOMPARE(iconSizes(icon), (QList<int>{16, 24, 32, 48, 256}));
    const QImage drawn = QImage(QStringLiteral(BENCH_GENERATED_DIR "/icon-256.png"))
                             .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.pixmap(QSize(256, 256)).toImage().convertToFormat(QImage::Format_ARGB32), drawn);
    QCOMPARE(icon.pixmap(QSize(16, 16)).toImage(), small.pixmap(QSize(16, 16)).toImage());
    // A group without a PNG image, or a cut one, adds nothing.
    QCOMPARE(
        iconSizes(images::WithPngImagesOfIconGroup(small, group.left(imageOffset(group, 4) + 40))),
        (QList<int>{16, 24, 32, 48}));
    QCOMPARE(iconSizes(images::WithPngImagesOfIconGroup(QIcon(), QByteArray())), QList<int>{});
}

void TestMenuPictures::brokenIconGroups_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QList<int>>("sizes");

    const QByteArray stored = storedIconGroup();
    QTest::newRow("empty") << QByteArray() << QList<int>{};
    QByteArray cursor = stored;
    cursor[2] = 2; // a cursor group, not an icon group
    QTest::newRow("not an icon group") << cursor << QList<int>{};
    QTest::newRow("directory cut short") << stored.left(6 + 16 * 2) << QList<int>{};
    QTest::newRow("last image cut short")
        << stored.left(imageOffset(stored, 3) + 100) << QList<int>{16, 24, 32};
    QByteArray deep = stored;
    deep[imageOffset(stored, 0) + 14] = 24; // a depth the programs never store
    QTest::newRow("an image of another depth") << deep << QList<int>{24, 32, 48};
    QByteArray far = stored;
    qToLittleEndian<quint32>(0xFFFFFFF0u, far.data() + 6 + 16 * 1 + 12);
    QTest::newRow("an entry pointing past the end") << far << QList<int>{16, 32, 48};
}

void TestMenuPictures::brokenIconGroups()
{
    // What cannot be read is left out, never read past the group's end.
    QFETCH(QByteArray, group);
    QFETCH(QList<int>, sizes);
    QCOMPARE(iconSizes(images::IconFromIconGroup(group)), sizes);
}

int main(int argc, char** argv)
{
    // As the programs start.
    app::prepareToolkitEnvironment();
    QApplication application(argc, argv);
    app::setProgramLook(application);
    TestMenuPictures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menupictures.moc"
