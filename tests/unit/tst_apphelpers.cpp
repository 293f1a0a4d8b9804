// The shell's plain helpers: the text of an error box, the application title from the program's
// file name, the scaling of sizes to a screen's pixel density, when the font thread is worth
// starting, the look a GTK theme asks for and the palette of each look.
#include "app/shell/desktop_look.h"
#include "app/shell/error_text.h"
#include "app/shell/font_warm_up.h"
#include "app/window/dpi_scaling.h"
#include "images/design_density.h"

#include <QtTest>

using namespace app;

// Qt Test runs each private slot as a test. A slot whose name ends in _data runs first and fills a
// table, and the slot without that ending then runs once for each row. Each test fetches its
// columns, calls one helper and compares the result, so a new case needs only a new row. A new
// helper needs both slots declared here, with names that match apart from _data.
class TestAppHelpers : public QObject {
    Q_OBJECT

private slots:
    void errorBoxText_data();
    void errorBoxText();
    void titleFromFileName_data();
    void titleFromFileName();
    void scaleForDpi_data();
    void scaleForDpi();
    void nearestScreen_data();
    void nearestScreen();
    void worthAFontThread_data();
    void worthAFontThread();
    void lookOfGtkTheme_data();
    void lookOfGtkTheme();
    void paletteOfALook_data();
    void paletteOfALook();
};

// Qt Test stores the cells of a table as metatypes, so the enum has to be declared as one before
// addColumn and QFETCH can use it. The macro belongs at global scope, outside any namespace, which
// is why the name is written in full.
Q_DECLARE_METATYPE(app::Look)

void TestAppHelpers::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");

    // The last character decides. The rows together show a boundary in code order: characters up
    // to the full stop, such as the space, the comma and the hyphen, leave the text alone, and
    // those after it, from the slash on, gain a full stop.
    QTest::newRow("letter gains a full stop") << "No help found"
                                              << "No help found.";
    QTest::newRow("digit gains a full stop") << "Error 42"
                                             << "Error 42.";
    QTest::newRow("question mark gains a full stop") << "Why?"
                                                     << "Why?.";
    // No punctuation after the full stop in code order is exempt, so the colon and the question
    // mark end up with a full stop behind them.
    QTest::newRow("colon gains a full stop") << "Reason:"
                                             << "Reason:.";
    QTest::newRow("slash, just after the full stop, gains one") << "a/"
                                                                << "a/.";
    QTest::newRow("full stop stays") << "Done."
                                     << "Done.";
    QTest::newRow("exclamation mark stays") << "Stop!"
                                            << "Stop!";
    QTest::newRow("closing parenthesis stays") << "(none)"
                                               << "(none)";
    QTest::newRow("space stays") << "Trailing "
                                 << "Trailing ";
    QTest::newRow("hyphen, just before the full stop, stays") << "a-"
                                                              << "a-";
    QTest::newRow("comma stays") << "a,"
                                 << "a,";
    // There is no last character to look at here, so the helper must test for an empty message
    // before it reads one.
    QTest::newRow("empty stays empty") << ""
                                       << "";
    QTest::newRow("accented letter gains a full stop") << "Français"
                                                       << "Français.";
    // The last character takes four bytes in UTF-8, each above 127. Where char is signed such a
    // byte is negative and would compare below the full stop, so this row fails if the last byte
    // is compared without care for its sign.
    QTest::newRow("character beyond the basic plane gains a full stop") << "ok 😀"
                                                                        << "ok 😀.";
}

void TestAppHelpers::errorBoxText()
{
    // QFETCH finds a column by the name of the variable, so the names here and in addColumn must
    // stay the same, and so must the types.
    QFETCH(QString, message);
    QFETCH(QString, text);
    // The helper works on std::string, and both conversions go through UTF-8, so a character cut
    // in the middle would show up as a difference.
    QCOMPARE(QString::fromStdString(app::errorBoxText(message.toStdString())), text);
}

void TestAppHelpers::titleFromFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    // The steps run in this order: take what follows the last slash, cut it at its first dot, then
    // lower the letters after the first one.
    QTest::newRow("directory dropped") << "/usr/bin/iconbench"
                                       << "iconbench";
    // The cut is at the first dot and not at the last, so "My.Bench.Exe" loses both parts behind
    // "My" and not just its ending.
    QTest::newRow("cut at the first dot") << "My.Bench.Exe"
                                          << "My";
    QTest::newRow("all but the first in lower case") << "ICONBENCH.v2.run"
                                                     << "Iconbench";
    // The first letter is kept as it stands and never raised: "pLAINBENCH" gives "plainbench", not
    // "Plainbench".
    QTest::newRow("first character unchanged") << "/opt/pLAINBENCH"
                                               << "plainbench";
    // The directory has to go before the dot is looked for. In the other order "/a.b/c" would be
    // cut inside "a.b".
    QTest::newRow("dot in a directory does not count") << "/a.b/c"
                                                       << "c";
    QTest::newRow("no directory, no dot") << "plainbench"
                                          << "plainbench";
    // The first dot is at the very start of ".hidden", so nothing is left. A caller has to be
    // ready for an empty title.
    QTest::newRow("name starting with a dot") << "/tmp/.hidden"
                                              << "";
    QTest::newRow("digits and underscores kept") << "/x/Bench_2.bin"
                                                 << "Bench_2";
    // É takes two bytes in UTF-8, so lowering the name byte by byte with ASCII rules would leave
    // it a capital.
    QTest::newRow("letters beyond ASCII in lower case") << "/x/xÉCOLE.Test.bin"
                                                        << "xécole";
    // The first character may be longer than one byte. All of É has to be kept, and the lowering
    // starts at the C behind it.
    QTest::newRow("first letter beyond ASCII kept") << "/x/ÉCOLE"
                                                    << "École";
    QTest::newRow("Greek and Cyrillic") << "/x/ΑΒΓ-ДЖ.bin"
                                        << "Αβγ-дж";
}

void TestAppHelpers::titleFromFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(app::titleFromFileName(path.toStdString())), title);
}

// The expected numbers follow value * dpi / 96, rounded to the nearest whole number, with an exact
// half going away from zero.
void TestAppHelpers::scaleForDpi_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("scaled");

    QTest::newRow("width at 96") << 781 << 96 << 781;
    QTest::newRow("height at 96") << 313 << 96 << 313;
    QTest::newRow("font at 96") << -11 << 96 << -11;
    // 781 * 120 / 96 is 976.25, which rounds to 976. The font's -11 becomes -13.75 and rounds to
    // -14, so plain integer division, which drops the fraction, would fail on the font row.
    QTest::newRow("width at 120") << 781 << 120 << 976;
    QTest::newRow("height at 120") << 313 << 120 << 391;
    QTest::newRow("font at 120") << -11 << 120 << -14;
    QTest::newRow("width at 144, half up") << 781 << 144 << 1172;
    QTest::newRow("height at 144, half up") << 313 << 144 << 470;
    // -11 * 144 / 96 is -16.5. Adding a half and rounding down would give -16; the rule that
    // treats both signs alike gives -17.
    QTest::newRow("font at 144, half away from zero") << -11 << 144 << -17;
    QTest::newRow("below a half rounds toward zero") << 5 << 100 << 5;
    QTest::newRow("negative below a half") << -5 << 100 << -5;
    // 1 * 48 / 96 is exactly 0.5, the smallest case of a half, and it must not vanish to 0. The
    // next row is its mirror image.
    QTest::newRow("exact half") << 1 << 48 << 1;
    QTest::newRow("negative exact half") << -1 << 48 << -1;
    QTest::newRow("zero") << 0 << 144 << 0;
    // Densities below 96 shrink a size: 313 * 72 / 96 is 234.75, which rounds up to 235.
    QTest::newRow("down to 72") << 313 << 72 << 235;
}

void TestAppHelpers::scaleForDpi()
{
    QFETCH(int, value);
    QFETCH(int, dpi);
    QFETCH(int, scaled);
    QCOMPARE(images::ScaleForDpi(value, dpi), scaled);
}

void TestAppHelpers::nearestScreen_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("nearest");

    // The two screens touch without overlapping. A QRect 1280 wide that starts at 0 ends at x
    // 1279, so x 1280 already belongs to the right one.
    const QRect left(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    const QRect beside(-1920, 0, 1920, 1080); // left of the desktop's origin
    QTest::newRow("the screen holding the point") << QList<QRect>{left, right} << QPoint(1, 1) << 0;
    QTest::newRow("the second screen holds it")
        << QList<QRect>{left, right} << QPoint(1300, 1) << 1;
    // No screen holds the desktop's origin: the one nearest to it, not the first.
    QTest::newRow("origin beside every screen")
        << QList<QRect>{QRect(0, 1100, 800, 600), QRect(100, 0, 800, 600)} << QPoint(1, 1) << 1;
    // The point is 40 above the right screen but some 1500 to the right of the other, so distance
    // is measured to the screen's edge in both directions.
    QTest::newRow("above the screens") << QList<QRect>{beside, right} << QPoint(1500, -40) << 1;
    // The left screen ends at x 99 and the right one starts at 300, so the point at 250 is 151
    // from the one and 50 from the other.
    QTest::newRow("in a gap, nearer the right")
        << QList<QRect>{QRect(0, 0, 100, 100), QRect(300, 0, 100, 100)} << QPoint(250, 50) << 1;
    // 150 - 99 and 201 - 150 are both 51. On a tie the earlier screen in the list wins, so a later
    // one must be strictly nearer to replace it.
    QTest::newRow("equal distances: the first")
        << QList<QRect>{QRect(0, 0, 100, 100), QRect(201, 0, 100, 100)} << QPoint(150, 50) << 0;
    // With an empty list the result is -1, which callers must test before they use it as an index.
    QTest::newRow("no screen") << QList<QRect>{} << QPoint(1, 1) << -1;
}

void TestAppHelpers::nearestScreen()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, point);
    QFETCH(int, nearest);
    QCOMPARE(app::nearestScreen(screens, point), nearest);
}

void TestAppHelpers::worthAFontThread_data()
{
    QTest::addColumn<int>("cores");
    QTest::addColumn<qint64>("limit");       // bytes of address space; -1 for none
    QTest::addColumn<qint64>("descriptors"); // file descriptors; -1 for no limit
    QTest::addColumn<bool>("worth");

    // Being 64 bits wide, this constant makes the products below 64-bit as well: 8192 * mib is
    // 2^33 and would overflow an int. The cells must also have the type of their column, hence
    // qint64(-1) and not a plain -1.
    const qint64 mib = 1 << 20;
    QTest::newRow("two cores, no limit") << 2 << qint64(-1) << qint64(-1) << true;
    QTest::newRow("one core: the threads would only take turns")
        << 1 << qint64(-1) << qint64(-1) << false;
    // 117188 * 1024 is 120,000,512 bytes, far below the 1 GiB from which the thread counts as
    // worth it.
    QTest::newRow("a limit of 120 MB: the window needs the room")
        << 2 << 117'188 * 1024LL << qint64(-1) << false;
    QTest::newRow("just under 1 GiB") << 4 << 1024 * mib - 1 << qint64(-1) << false;
    // The boundary is inclusive: one byte less, in the row above, refuses the thread.
    QTest::newRow("1 GiB") << 4 << 1024 * mib << qint64(-1) << true;
    QTest::newRow("one core and a large limit") << 1 << 8192 * mib << qint64(-1) << false;
    QTest::newRow("the usual 1024 descriptors") << 2 << qint64(-1) << qint64(1024) << true;
    QTest::newRow("64 descriptors") << 2 << qint64(-1) << qint64(64) << true;
    QTest::newRow("63 descriptors: the thread's would be the last ones")
        << 2 << qint64(-1) << qint64(63) << false;
    // Each condition can refuse on its own. Eight cores and 8 GiB do not make up for too few
    // descriptors.
    QTest::newRow("10 descriptors") << 8 << 8192 * mib << qint64(10) << false;
}

void TestAppHelpers::worthAFontThread()
{
    QFETCH(int, cores);
    QFETCH(qint64, limit);
    QFETCH(qint64, descriptors);
    QFETCH(bool, worth);
    // The table marks "no limit" with -1, while the helper wants an empty optional. Zero would
    // pass through as a real limit of zero.
    const auto optional = [](qint64 value) {
        return value < 0 ? std::nullopt : std::optional<std::uint64_t>(value);
    };
    QCOMPARE(app::worthAFontThread(cores, optional(limit), optional(descriptors)), worth);
}

void TestAppHelpers::lookOfGtkTheme_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("preferDark");
    QTest::addColumn<app::Look>("look");

    using app::Look;
    QTest::newRow("Adwaita") << "Adwaita" << false << Look::Light;
    // Three signs can ask for darkness: a ":dark" variant, a name that ends in "-dark", and the
    // separate preferDark flag. Any one of them is enough.
    QTest::newRow("the dark variant") << "Adwaita:dark" << false << Look::Dark;
    QTest::newRow("a -dark name") << "Yaru-dark" << false << Look::Dark;
    QTest::newRow("prefer-dark") << "Adwaita" << true << Look::Dark;
    QTest::newRow("HighContrast") << "HighContrast" << false << Look::HighContrast;
    QTest::newRow("HighContrastInverse is dark")
        << "HighContrastInverse" << false << Look::HighContrastInverse;
    QTest::newRow("HighContrast's dark variant")
        << "HighContrast:dark" << false << Look::HighContrastInverse;
    // The dark signs are combined with the high contrast name, so this must not end as the
    // ordinary dark look.
    QTest::newRow("HighContrast with prefer-dark")
        << "HighContrast" << true << Look::HighContrastInverse;
    QTest::newRow("letter case ignored")
        << "highcontrastinverse" << false << Look::HighContrastInverse;
    // The high contrast name must match from the start of the theme's name, not somewhere inside
    // it.
    QTest::newRow("a name that only contains it") << "NotHighContrast" << false << Look::Light;
    // "-dark" counts only at the very end, so "-darker" does not.
    QTest::newRow("darkness in the middle of a name") << "Adwaita-darker" << false << Look::Light;
    QTest::newRow("no name") << "" << false << Look::Light;
}

void TestAppHelpers::lookOfGtkTheme()
{
    QFETCH(QString, theme);
    QFETCH(bool, preferDark);
    QFETCH(app::Look, look);
    QCOMPARE(app::lookOfGtkTheme(theme.toStdString(), preferDark), look);
}

namespace {
// A light palette that no look has, to see that Look::Light gives it back.
QPalette markedLight()
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(0x01, 0x02, 0x03));
    light.setColor(QPalette::WindowText, QColor(0x04, 0x05, 0x06));
    light.setColor(QPalette::Text, QColor(0x04, 0x05, 0x06));
    light.setColor(QPalette::Highlight, QColor(0x07, 0x08, 0x09));
    light.setColor(QPalette::HighlightedText, QColor(0x0a, 0x0b, 0x0c));
    // The calls above set a colour for all groups at once, the disabled one included. This one has
    // to follow them, or the call for Text would overwrite it.
    light.setColor(QPalette::Disabled, QPalette::Text, QColor(0x0d, 0x0e, 0x0f));
    return light;
}
} // namespace

void TestAppHelpers::paletteOfALook_data()
{
    QTest::addColumn<app::Look>("look");
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<QColor>("highlightedText");
    QTest::addColumn<QColor>("greyed"); // disabled text

    using app::Look;
    // These numbers are the ones markedLight() sets, so both places have to change together.
    QTest::newRow("light: the style's own")
        << Look::Light << QColor(0x010203) << QColor(0x040506) << QColor(0x070809)
        << QColor(0x0a0b0c) << QColor(0x0d0e0f);
    // Fusion draws a menu's rows a little lighter than the base, #242424: #272727.
    QTest::newRow("dark") << Look::Dark << QColor(0x323232) << QColor(0xf0f0f0) << QColor(0x308cc6)
                          << QColor(0xf0f0f0) << QColor(0x828282);
    // The named colours are wrapped in QColor because the cell must have the column's type, which
    // Qt::white alone does not.
    QTest::newRow("high contrast") << Look::HighContrast << QColor(Qt::white) << QColor(Qt::black)
                                   << QColor(0x1f3d99) << QColor(Qt::white) << QColor(0x555555);
    QTest::newRow("high contrast, inverse")
        << Look::HighContrastInverse << QColor(Qt::black) << QColor(Qt::white) << QColor(0x8cb4ff)
        << QColor(Qt::black) << QColor(0x9a9a9a);
}

// The colours each look is chosen for, the same whether the window is active or not.
void TestAppHelpers::paletteOfALook()
{
    QFETCH(app::Look, look);
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(QColor, highlight);
    QFETCH(QColor, highlightedText);
    QFETCH(QColor, greyed);
    // Each look is given the same marked palette. A colour that leaks from it into a dark or high
    // contrast look shows up as one of the odd values between 0x010203 and 0x0d0e0f.
    const QPalette palette = app::paletteOf(look, markedLight());
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        QCOMPARE(palette.color(group, QPalette::Window), window);
        QCOMPARE(palette.color(group, QPalette::WindowText), text);
        QCOMPARE(palette.color(group, QPalette::Text), text);
        QCOMPARE(palette.color(group, QPalette::Highlight), highlight);
        QCOMPARE(palette.color(group, QPalette::HighlightedText), highlightedText);
    }
    // Greyed text is checked in the disabled group only, where it has to differ from the ordinary
    // text.
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::Text), greyed);
}

// No application object is created, so the helpers under test have to work without one.
QTEST_APPLESS_MAIN(TestAppHelpers)
#include "tst_apphelpers.moc"
