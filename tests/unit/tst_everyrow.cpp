// Every row of every menu that can be opened, in both programs, as a person sees it: grabbed from
// the real menus on the offscreen platform, plain and highlighted, and judged by its pixels against
// what its record says the row must show.
//
// - A checked row without a picture shows its mark in the image column, standing out from the
//   row's background; an unchecked row without a picture shows nothing there.
// - A row with a picture shows that picture's pixels: the list's cell through its mask, embossed
//   when the record is disabled, on a sunken box when it is checked; the record's own bitmap
//   stretched to its box without its transparent colour.
// - The caption is there, greyed when the record is disabled; the shortcut text stands at the
//   row's right end; a submenu entry shows its arrow there; any other row shows nothing right of
//   its caption.
// - Magenta, the transparent colour of two bitmaps, appears nowhere.
// - A highlighted row lies on the highlight; a disabled one on a faint box of it, plainly apart
//   from the plain row, its greyed caption reading at 3:1 or better on it as drawn (GlyphContrast:
//   the 20th most contrasting pixel of its glyphs, inside the box's outline), lighter than a
//   dark box, and still in the greyed colour rather than the text's.
//
// Each row is checked as the definition has it, and rows that show a picture once more checked.
// The suite runs at 96, 120 and 144 DPI (QT_FONT_DPI), and under GTK's dark theme
// (tools/gtk_theme.py), where BENCH_EXPECT_DARK=1 makes every plain row's ground dark a check of
// its own: without the theme Qt falls back to its light palette and nothing else would fail; and
// under GTK's HighContrast and HighContrastInverse, where BENCH_EXPECT_CONTRAST=4.5 holds every
// caption and shortcut text to 4.5:1, measured the same way.
// Every check is taken against the palette and the row's ground, never against light colours.
// BENCH_PICTURES_DUMP=DIR keeps every grab.
#include "app/binding/menu_bar_sync.h"
#include "app/shell/desktop_look.h"
#include "app/shell/process_wide.h"
#include "app/window/form32.h"
#include "images/image_list.h"
#include "images/item_bitmap_image.h"
#include "menu/shortcut_text.h"
#include "menu/shown_caption.h"
#include "program_pictures.h"
#include "real_definition.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>
#include <functional>

using menu::TMenuItem;

namespace {

// A pixel a person tells apart from the background at a glance; greyed text and arrows are
// fainter, but still seen.
constexpr int kStandsOut = 150;
constexpr int kSeen = 48;
// A greyed caption on a faint highlight reads at its ratio with this to spare, as drawn: the style
// aims above the ratio, since antialiasing draws thin glyphs lighter than their colour, and a
// caption that only just reaches it here reads below it in a thinner font.
constexpr double kSpareContrast = 1.05;

// Nearer black than a third of the way to white.
bool isDark(QRgb colour)
{
    return QColor(colour).lightness() < 85;
}

// The run is under a dark theme: ctest says so, since a theme that did not load leaves the light
// palette, which every other check accepts.
bool darkExpected()
{
    return qEnvironmentVariableIntValue("BENCH_EXPECT_DARK") != 0;
}

// Under a high-contrast theme every caption and shortcut text, greyed or not, highlighted or not,
// reads at this ratio or better on its row (BENCH_EXPECT_CONTRAST, 4.5 there); 0 elsewhere.
double contrastExpected()
{
    return qEnvironmentVariable("BENCH_EXPECT_CONTRAST").toDouble();
}

// The record's own picture as the rules place it: stretched without smoothing to 16 x 16, or
// kept at its own size where it is smaller than the check-mark glyph; transparent pixels clear.
QImage ownPictureInItsBox(const TMenuItem& record, int glyph)
{
    const QImage picture = images::DecodeItemBitmap(*record.Bitmap());
    const int width = picture.width() < glyph ? picture.width() : 16;
    const int height = picture.height() < glyph ? picture.height() : 16;
    return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Pixels of `image` within [left, right) x rows [1, height - 1) that stand out from `ground`
// (the top and bottom lines may hold the outline of a highlight).
int inkIn(const QImage& image, int left, int right, QRgb ground, int standsOut = kStandsOut)
{
    int ink = 0;
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = std::max(0, left); x < std::min(right, image.width()); ++x)
            if (ColourDistance(image.pixel(x, y), ground) >= standsOut)
                ++ink;
    return ink;
}

// The colour most pixels of the row have: what an empty part of it shows.
QRgb mostCommon(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    return best;
}

// The columns of the row inside the menu's frame: a grab of a row may take in the frame's edge,
// a column of one colour that is not the row's.
std::pair<int, int> inside(const QImage& image, QRgb ground)
{
    const auto frame = [&](int x) {
        const QRgb first = image.pixel(x, 0) | 0xFF000000;
        if (first == ground)
            return false;
        for (int y = 1; y < image.height(); ++y)
            if ((image.pixel(x, y) | 0xFF000000) != first)
                return false;
        return true;
    };
    int left = 0;
    int right = image.width();
    while (left < right && frame(left))
        ++left;
    while (right > left && frame(right - 1))
        --right;
    return {left, right};
}

QString pixelText(QRgb p)
{
    return QString("%1").arg(p & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

} // namespace

class TestEveryRow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyRow_data();
    void everyRow();

private:
    app::TForm32& form(Program program);
    // Calls `visit` for every shown row of every menu a person can open, in menu order.
    void forEachShownRow(Program program,
                         const std::function<void(TMenuItem& owner, TMenuItem& row)>& visit);
    QMenu* open(TMenuItem& owner);
    // Left of the captions, as measured on a row without a picture or a mark.
    int captionLeft(Program program);
    void dump(const QImage& image, const QString& what) const;

    std::string definitionText_;
    std::unique_ptr<app::TForm32> form_;
    Program program_ = Program::Icon;
    QMenu* shown_ = nullptr;
    QHash<int, int> captionLeft_;
};

void TestEveryRow::initTestCase()
{
    definitionText_ = RealDefinitionText();
    QVERIFY(!definitionText_.empty());
    QVERIFY(ScreenAtAskedDensity());
    if (darkExpected())
        QVERIFY2(isDark(QApplication::palette().color(QPalette::Base).rgb()),
                 "the palette is light: is Qt's GTK platform theme there?");
}

// One window at a time, kept while the rows of its program are checked.
app::TForm32& TestEveryRow::form(Program program)
{
    if (form_ && program_ == program)
        return *form_;
    if (shown_)
        shown_->close();
    shown_ = nullptr;
    form_.reset();
    if (definitionText_.empty()) // -datatags lists the rows without initTestCase
        definitionText_ = RealDefinitionText();
    form_ = BuildProgramWindow(program, definitionText_);
    program_ = program;
    return *form_;
}

QMenu* TestEveryRow::open(TMenuItem& owner)
{
    QMenu* menu = form_->sync().menuOf(owner);
    if (!menu)
        qFatal("no menu for %s", owner.Name().c_str());
    if (menu == shown_ && menu->isVisible())
        return menu;
    if (shown_)
        shown_->close();
    menu->popup(QPoint(20, 20));
    if (!QTest::qWaitForWindowExposed(menu))
        qWarning("menu %s not exposed", owner.Name().c_str());
    shown_ = menu;
    return menu;
}

void TestEveryRow::forEachShownRow(
    Program program, const std::function<void(TMenuItem& owner, TMenuItem& row)>& visit)
{
    app::TForm32& window = form(program);
    const std::function<void(TMenuItem&)> walk = [&](TMenuItem& owner) {
        for (int i = 0; i < owner.Count(); ++i) {
            TMenuItem& entry = owner.Items(i);
            if (!entry.Visible() || !entry.Enabled() || entry.Count() == 0)
                continue; // nobody can open it
            open(entry);  // line reduction runs as the menu opens
            for (int j = 0; j < entry.Count(); ++j)
                if (entry.Items(j).Visible())
                    visit(entry, entry.Items(j));
            walk(entry);
        }
    };
    walk(window.mainMenu().Items());
}

int TestEveryRow::captionLeft(Program program)
{
    const int key = int(program);
    if (captionLeft_.contains(key))
        return captionLeft_[key];
    int left = -1;
    forEachShownRow(program, [&](TMenuItem& owner, TMenuItem& row) {
        if (left >= 0 || row.Caption() == "-" || row.Checked() || row.HasBitmap() ||
            row.ImageIndex() >= 0 || !row.Enabled())
            return;
        QMenu* menu = open(owner);
        QAction* action = form_->sync().actionOf(row);
        menu->setActiveAction(nullptr);
        const QImage image = menu->grab(menu->actionGeometry(action))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QRgb ground = mostCommon(image);
        for (int x = inside(image, ground).first; x < image.width() && left < 0; ++x)
            if (inkIn(image, x, x + 1, ground) > 0)
                left = x;
    });
    if (left < 0)
        qFatal("no row without a picture shows its caption");
    // First letters differ in their side bearings by a pixel or two.
    captionLeft_[key] = left - 3;
    return captionLeft_[key];
}

void TestEveryRow::dump(const QImage& image, const QString& what) const
{
    const QString folder = qEnvironmentVariable("BENCH_PICTURES_DUMP");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QString name = QString("%1-%2-%3dpi.png")
                       .arg(QTest::currentDataTag(), what)
                       .arg(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()));
    image.save(folder + "/" + name.replace(QRegularExpression("[^A-Za-z0-9.-]"), "_"));
}

void TestEveryRow::everyRow_data()
{
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("checkIt"); // checked through the model first

    for (const Program program : {Program::Icon, Program::Plain}) {
        const char* programName = program == Program::Icon ? "iconbench" : "plainbench";
        QList<std::pair<QString, QString>> pictured;
        forEachShownRow(program, [&](TMenuItem& owner, TMenuItem& row) {
            const QString ownerName = QString::fromStdString(owner.Name());
            const QString name = QString::fromStdString(row.Name());
            QTest::addRow("%s %s", programName, row.Name().c_str())
                << program << ownerName << name << false;
            const bool listPicture = program == Program::Icon && row.ImageIndex() >= 0 &&
                                     row.ImageIndex() < form_->menuImages()->Count();
            if (!row.Checked() && row.Count() == 0 && (listPicture || row.HasBitmap()))
                pictured.push_back({ownerName, name});
        });
        for (const auto& [owner, name] : pictured)
            QTest::addRow("%s %s checked", programName, qPrintable(name))
                << program << owner << name << true;
    }
    form_.reset();
    shown_ = nullptr;
}

void TestEveryRow::everyRow()
{
    QFETCH(Program, program);
    QFETCH(QString, owner);
    QFETCH(QString, name);
    QFETCH(bool, checkIt);

    app::TForm32& window = form(program);
    TMenuItem& record = RecordNamed(window.mainMenu(), name.toStdString());
    if (checkIt)
        record.SetChecked(true);
    QMenu* menu = open(RecordNamed(window.mainMenu(), owner.toStdString()));
    QAction* action = window.sync().actionOf(record);
    QVERIFY(action && action->isVisible());

    const QPalette& palette = menu->palette();
    const QRgb highlight = palette.color(QPalette::Active, QPalette::Highlight).rgb();
    const QRgb light = palette.color(QPalette::Disabled, QPalette::Light).rgb();
    const QRgb dark = palette.color(QPalette::Disabled, QPalette::Dark).rgb();
    const int glyph = menu->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, menu);
    const images::TImageList* list = window.menuImages();
    const int column = captionLeft(program);
    // The widths of what the row shows, in the menu's font.
    const QFontMetrics metrics(menu->font());
    const std::string shortCutText = record.ShortCut() != 0 && record.Count() == 0
                                         ? menu::ShortCutToText(record.ShortCut())
                                         : std::string();

    QRgb plainGround = 0;
    for (const bool highlighted : {false, true}) {
        const QString state = highlighted ? "highlighted" : "plain";
        menu->setActiveAction(highlighted ? action : nullptr);
        // A separator is never highlighted; every other row is, a disabled one too.
        const bool separator = record.Caption() == "-";
        QCOMPARE(menu->activeAction(), highlighted && !separator ? action : nullptr);
        const QImage row = menu->grab(menu->actionGeometry(action))
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
        dump(row, state);
        const QRgb ground = mostCommon(row);
        const auto [leftEnd, rightEnd] = inside(row, ground);
        const auto where = [&](const QString& what) {
            return qPrintable(
                QString("%1 row: %2 (ground %3)").arg(state, what, pixelText(ground)));
        };
        if (darkExpected() && !highlighted)
            QVERIFY2(isDark(ground), where("not dark"));

        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < row.width(); ++x)
                QVERIFY2((row.pixel(x, y) & 0xFFFFFF) != 0xFF00FF,
                         where(QString("magenta at %1,%2").arg(x).arg(y)));

        if (separator) {
            // A line across the menu, and nothing else.
            int lines = 0;
            for (int y = 0; y < row.height(); ++y) {
                int ink = 0;
                for (int x = leftEnd; x < rightEnd; ++x)
                    ink += ColourDistance(row.pixel(x, y), ground) >= 24 ? 1 : 0;
                QVERIFY2(ink == 0 || ink > (rightEnd - leftEnd) * 3 / 4,
                         where(QString("%1 pixels of ink in line %2").arg(ink).arg(y)));
                lines += ink > 0 ? 1 : 0;
            }
            QVERIFY2(lines >= 1 && lines <= 2, where(QString("%1 lines").arg(lines)));
            QVERIFY2(row.height() < metrics.height(), where("a separator as high as a row"));
            continue;
        }
        if (!highlighted)
            plainGround = ground;
        else if (record.Enabled())
            QVERIFY2(ground == (highlight | 0xFF000000), where("not on the highlight"));
        else
            QVERIFY2(ColourDistance(ground, plainGround) >= kSeen / 2 &&
                         ColourDistance(ground, highlight) < ColourDistance(plainGround, highlight),
                     where("not on a faint highlight, apart from the plain row's " +
                           pixelText(plainGround)));

        // The image column.
        const bool listPicture =
            list && record.ImageIndex() >= 0 && record.ImageIndex() < list->Count();
        if (listPicture) {
            const QImage& cell = list->Image(record.ImageIndex());
            QImage picture = record.Enabled() ? cell : Embossed(cell, light, dark, ground);
            QRgb under = ground;
            if (!record.Enabled())
                QVERIFY2(ColourDistance(dark, ground) >= kSeen,
                         where("a disabled picture's shadow colour does not show on the row"));
            if (record.Checked()) {
                // The sunken box: the picture stands on the box's own face, and the box's
                // edges stand out from the row's ground.
                const QList<QPoint> any = FindPicture(row, cell, ground, leftEnd, column);
                QVERIFY2(any.isEmpty(), where("a checked picture without its box"));
                under = palette.color(QPalette::Midlight).rgb();
                if (!record.Enabled())
                    picture = Embossed(cell, light, dark, under);
            }
            const QList<QPoint> at = FindPicture(row, picture, under, leftEnd, column);
            QVERIFY2(at.size() == 1, where(QString("image %1 found %2 times in the image column")
                                               .arg(record.ImageIndex())
                                               .arg(at.size())));
            if (record.Checked()) {
                // Its shaded sides (top, left) stand out on a light ground, its lit sides
                // (bottom, right) on a dark one: two sides of its outline at least show, less
                // the corners the other two take.
                const QRect box = QRect(at[0], QSize(16, 16)).adjusted(-2, -2, 2, 2);
                int edge = 0;
                for (int i = 0; i < box.width(); ++i)
                    for (const QPoint p :
                         {QPoint(box.left() + i, box.top()), QPoint(box.left() + i, box.bottom()),
                          QPoint(box.left(), box.top() + i), QPoint(box.right(), box.top() + i)})
                        edge += ColourDistance(row.pixel(p), ground) > 24 ? 1 : 0;
                QVERIFY2(edge >= 2 * (box.width() - 1),
                         where(QString("the sunken box's outline shows %1 pixels").arg(edge)));
            }
        } else if (record.HasBitmap()) {
            const QImage picture = ownPictureInItsBox(record, glyph);
            const QList<QPoint> at = FindPicture(row, picture, ground, leftEnd, column);
            QVERIFY2(at.size() == 1, where(QString("own picture found %1 times").arg(at.size())));
        } else if (record.Checked()) {
            const int ink = inkIn(row, leftEnd + 1, column, ground);
            QVERIFY2(ink >= 8, where(QString("the mark shows %1 pixels").arg(ink)));
        } else {
            const int ink = inkIn(row, leftEnd + 1, column, ground, kSeen);
            QVERIFY2(ink == 0, where(QString("%1 pixels in an empty image column").arg(ink)));
        }

        // The caption, greyed when disabled: ink right of the image column, in the row's text
        // colour where the record is enabled, in the greyed text colour where it is not.
        const QString caption = QString::fromStdString(menu::ShownCaption(record.Caption()));
        const int captionEnd = column + 3 + metrics.horizontalAdvance(caption) + 4;
        QVERIFY2(inkIn(row, column, captionEnd, ground, kSeen) > 0, where("no caption"));
        // The text's glyphs in columns [left, right): inside the one-pixel outline of a faint
        // highlight, which would otherwise read in the text's place.
        const auto glyphs = [&](int left, int right) {
            return QRect(left, 1, right - left, row.height() - 2) &
                   QRect(leftEnd + 1, 0, rightEnd - leftEnd - 2, row.height());
        };
        // The colour the text is in, or a fainter form of: a greyed caption's is the text's.
        const QRgb inkColour =
            palette
                .color(QPalette::Active,
                       highlighted && record.Enabled() ? QPalette::HighlightedText : QPalette::Text)
                .rgb();
        if (const double wanted = contrastExpected(); wanted > 0) {
            const double reads = GlyphContrast(row, glyphs(column, captionEnd), ground, inkColour);
            QVERIFY2(reads >= wanted,
                     where(QString("the caption reads at %1:1").arg(reads, 0, 'f', 2)));
        }
        const auto inColour = [&](QRgb colour) {
            for (int y = 0; y < row.height(); ++y)
                for (int x = column; x < captionEnd && x < rightEnd; ++x)
                    if (ColourDistance(row.pixel(x, y), colour) < 48)
                        return true;
            return false;
        };
        const auto textRole = highlighted ? QPalette::HighlightedText : QPalette::Text;
        const QRgb text = palette.color(QPalette::Active, textRole).rgb();
        const QRgb greyed = palette.color(QPalette::Disabled, QPalette::Text).rgb();
        if (record.Enabled()) {
            QVERIFY2(inColour(text), where("the caption is not in the text colour"));
        } else if (highlighted) {
            // Greyed, not the highlighted text's colour, and readable on the faint highlight as an
            // eye takes it: its glyphs, on the side of the box the text colour is on (a dark
            // palette's greyed caption lighter than its box), at the ratio of greyed entries, 3:1
            // (4.5:1 under a high-contrast theme, as every caption there), with kSpareContrast.
            QVERIFY2(!inColour(text), where("the greyed caption in the highlighted text's colour"));
            const double wanted = std::max(3.0, contrastExpected()) * kSpareContrast;
            const double reads = GlyphContrast(row, glyphs(column, captionEnd), ground, inkColour);
            QVERIFY2(reads >= wanted,
                     where(QString("the greyed caption reads at %1:1 on the %2 "
                                   "side of its box, not %3:1")
                               .arg(reads, 0, 'f', 2)
                               .arg(Luminance(inkColour) > Luminance(ground) ? "light" : "dark")
                               .arg(wanted, 0, 'f', 2)));
            // Still greyed beside an enabled row: where a glyph covers a pixel whole (its most
            // contrasting pixel) it is nearer the palette's greyed colour than the text colour.
            const QRgb core =
                GlyphPixels(row, glyphs(column, captionEnd), ground, inkColour).value(0);
            QVERIFY2(ColourDistance(core, greyed) < ColourDistance(core, inkColour),
                     where(QString("the greyed caption is %1, nearer the text's %2 than %3")
                               .arg(pixelText(core), pixelText(inkColour), pixelText(greyed))));
        } else {
            QVERIFY2(inColour(greyed) && !inColour(text) &&
                         !inColour(palette.color(QPalette::Active, QPalette::Text).rgb()),
                     where("the caption of a disabled record is not greyed"));
            // Fainter than the text on this ground, and still seen.
            QVERIFY2(ColourDistance(greyed, ground) >= kSeen &&
                         ColourDistance(greyed, ground) < ColourDistance(text, ground),
                     where(QString("greyed text %1 against text %2")
                               .arg(pixelText(greyed), pixelText(text))));
        }

        // Right of the caption: the shortcut text at the right end, the submenu arrow there, or
        // nothing.
        if (!shortCutText.empty()) {
            const int width = metrics.horizontalAdvance(QString::fromStdString(shortCutText));
            const int ink = inkIn(row, captionEnd, rightEnd, ground, kSeen);
            QVERIFY2(ink > 0, where("no shortcut text"));
            if (const double wanted = contrastExpected(); wanted > 0) {
                const double reads =
                    GlyphContrast(row, glyphs(captionEnd, rightEnd), ground, inkColour);
                QVERIFY2(reads >= wanted,
                         where(QString("the shortcut text reads at %1:1").arg(reads, 0, 'f', 2)));
            }
            int first = rightEnd;
            for (int x = captionEnd; x < rightEnd && first == rightEnd; ++x)
                if (inkIn(row, x, x + 1, ground, kSeen) > 0)
                    first = x;
            // Right-aligned: it starts where its width, and at most a margin, leave it.
            const int margin = metrics.height() * 3;
            QVERIFY2(first >= rightEnd - width - margin && first <= rightEnd - width,
                     where(QString("shortcut text starts at %1 in a row of %2, %3 wide")
                               .arg(first)
                               .arg(rightEnd)
                               .arg(width)));
        } else if (record.Count() > 0) {
            const int arrowZone = metrics.height() * 2;
            QVERIFY2(inkIn(row, rightEnd - arrowZone, rightEnd, ground, kSeen) > 0,
                     where("no submenu arrow"));
            QVERIFY2(inkIn(row, captionEnd, rightEnd - arrowZone, ground, kSeen) == 0,
                     where("ink between the caption and the arrow"));
        } else {
            QVERIFY2(inkIn(row, captionEnd, rightEnd, ground, kSeen) == 0,
                     where("ink right of the caption of a row without a shortcut"));
        }
    }
    menu->setActiveAction(nullptr);
}

int main(int argc, char** argv)
{
    // As the programs start.
    app::prepareToolkitEnvironment();
    QApplication application(argc, argv);
    app::setProgramLook(application);
    TestEveryRow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_everyrow.moc"
