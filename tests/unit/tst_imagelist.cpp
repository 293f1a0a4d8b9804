// The pictures as the programs carry them: the stored image list against its artwork, the stored
// form's layout, damaged streams and bitmaps, the records' own bitmaps with their transparent
// colour, the emboss of a disabled image, and the rule that picks what a row shows.
#include "images/image_list.h"
#include "images/image_list_stream.h"
#include "images/item_bitmap_image.h"
#include "images/image_column.h"
#include "menu/bmp_info.h"
#include "menu/definition_reader.h"
#include "menu/errors.h"
#include "menu/main_menu.h"
#include "menu/menu_loader.h"

#include <QFile>
#include <QSet>
#include <QtEndian>
#include <QtTest>

using images::ImageColumn;

// Compares the decoders' results with facts obtained independently: artwork files read by Qt, raw
// offsets into the stored bytes, and expected values written out in tables. The stored image list
// is loaded once, as bytes and as a decoded list, and the later tests only read these two, working
// on copies where they need damaged data. Each function ending in _data fills the table for the
// test of the same name, which then runs once per row. The metatype declaration lets ImageColumn
// be a column type in such a table.
Q_DECLARE_METATYPE(images::ImageColumn)

namespace {

constexpr int kCount = 190;
// Cells the stored strips have space for: 48 rows of 4. The two cells past kCount are spare.
constexpr int kRoom = 192;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // qFatal ends the whole run, because no test here means anything without its input files.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

QByteArray generated(const char* name)
{
    return readFile(QStringLiteral(BENCH_GENERATED_DIR "/") + QLatin1String(name));
}

// The number is padded to three digits, so index 5 gives "005.xpm".
QString artPath(int index)
{
    return QStringLiteral(BENCH_ART_DIR "/%1.xpm").arg(index, 3, 10, QLatin1Char('0'));
}

std::vector<std::uint8_t> bytesOf(const QByteArray& bytes)
{
    // The braces pick the iterator-range constructor; each char converts modulo 256, so bytes
    // above 127 keep their bit pattern.
    return {bytes.begin(), bytes.end()};
}

// Takes the size from the file's own header, so this suits well-formed files only: ReadBmpInfo
// throws on a damaged one.
menu::ItemBitmap itemBitmap(const QByteArray& file)
{
    menu::ItemBitmap bitmap;
    bitmap.file = bytesOf(file);
    const menu::BmpInfo info = menu::ReadBmpInfo(bitmap.file);
    bitmap.width = info.width;
    bitmap.height = info.height;
    return bitmap;
}

// The parameter type fixes how many bytes are written, two here and four in put32. Nothing checks
// the position, so the caller must keep it within the array. The non-const data() detaches a
// shared QByteArray first, which is why a changed copy leaves its source alone.
void put16(QByteArray& bytes, qsizetype at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void put32(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// Unchecked like the writers: both bytes must lie inside the array.
quint16 get16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 get32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Where the parts of a stored list lie, read from its own BMP headers.
struct StripLayout {
    // The list's own header takes the first 28 bytes, ending with the four overlay slots at 20 to
    // 27.
    qsizetype colour = 28; // the colour strip's file header
    qsizetype mask = 0;    // the mask strip's file header
    qsizetype colourPixels = 0;
    qsizetype maskPixels = 0;
    int height = 0;
};

// Expects an undamaged stream, since every offset is read without a check. Relative to a BMP file
// header, the file's size is at 2, the start of its pixels at 10 and its height at 22.
StripLayout layoutOf(const QByteArray& stream)
{
    StripLayout layout;
    // The mask strip follows the colour strip directly, so the colour file's size leads to it.
    layout.mask = layout.colour + get32(stream, layout.colour + 2);
    layout.colourPixels = layout.colour + get32(stream, layout.colour + 10);
    layout.maskPixels = layout.mask + get32(stream, layout.mask + 10);
    layout.height = static_cast<int>(get32(stream, layout.colour + 22));
    return layout;
}

// Compares pixel values rather than memory, so format and row padding play no part. Alpha-0 pixels
// must agree in their colour bits as well.
bool sameImage(const QImage& a, const QImage& b)
{
    // Equal sizes also keep the reads from the second image within its bounds.
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

} // namespace

class TestImageList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void storedListHoldsTheArtwork();
    void namedIndexesHavePictures();
    void storedFormLayout();
    void roundTrip_data();
    void roundTrip();
    void damagedStreamsFail_data();
    void damagedStreamsFail();

    void bmpHeaders_data();
    void bmpHeaders();
    void damagedBmpFails_data();
    void damagedBmpFails();
    void bitmapTransparency_data();
    void bitmapTransparency();
    void emptyOrUnreadableBitmapIsNone();
    void bitmapBox_data();
    void bitmapBox();

    void embossFollowsTheImage_data();
    void embossFollowsTheImage();
    void pictureOfRow_data();
    void pictureOfRow();

private:
    // The raw bytes, for the tests that check the format itself.
    QByteArray stream_;
    // The same bytes decoded, for the tests that look at pictures.
    images::TImageList list_;
};

void TestImageList::initTestCase()
{
    stream_ = generated("menuimages.il");
    list_ = images::TImageList::FromStream(stream_);
}

// Goes through all cells: one with an artwork file must match it pixel by pixel, one without must
// be fully transparent.
void TestImageList::storedListHoldsTheArtwork()
{
    QCOMPARE(list_.Count(), kCount);
    QCOMPARE(list_.Width(), 16);
    QCOMPARE(list_.Height(), 16);
    int drawn = 0;
    for (int i = 0; i < kCount; ++i) {
        const QImage& cell = list_.Image(i);
        QCOMPARE(cell.size(), QSize(16, 16));
        const QString path = artPath(i);
        // A missing file is a legitimate gap in the numbering, not an error; the total at the end
        // keeps such gaps from growing unnoticed.
        if (!QFile::exists(path)) {
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    QVERIFY2(qAlpha(cell.pixel(x, y)) == 0,
                             qPrintable(QString("cell %1 has no artwork but shows (%2,%3)")
                                            .arg(i)
                                            .arg(x)
                                            .arg(y)));
            continue;
        }
        ++drawn;
        const QImage art = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(art.size(), QSize(16, 16));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb want = art.pixel(x, y);
                const QRgb got = cell.pixel(x, y);
                // Where the artwork is transparent only the alpha counts. Elsewhere the cell must
                // be fully opaque with the artwork's colour, so 0x80112233 in the artwork would
                // call for 0xFF112233.
                const bool same = qAlpha(want) == 0 ? qAlpha(got) == 0 : got == (want | 0xFF000000);
                QVERIFY2(same, qPrintable(QString("image %1 at (%2,%3): %4, artwork %5")
                                              .arg(i)
                                              .arg(x)
                                              .arg(y)
                                              .arg(got, 8, 16, QLatin1Char('0'))
                                              .arg(want, 8, 16, QLatin1Char('0'))));
            }
    }
    // Leaves 82 of the 190 cells blank. Without this total, a picture lost from both the artwork
    // and the list would pass as one more gap.
    QCOMPARE(drawn, 108);
}

// Ties the list to its users: loads the real form definition into a menu and requires a visible
// picture behind every index a record names.
void TestImageList::namedIndexesHavePictures()
{
    QFile file(BENCH_DEFINITION_FILE);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const menu::Definition definition = menu::ReadDefinition(
        file.readAll().toStdString(), "form32.dfm", menu::FilesInFolders({BENCH_GENERATED_DIR}));
    menu::TMainMenu mainMenu;
    // Only the root's direct children are looked at; the menu component is found by its class
    // name.
    for (const auto& child : definition.root->children)
        if (child->className == "TMainMenu")
            menu::LoadMainMenu(definition, *child, mainMenu);

    int naming = 0;
    QSet<int> named;
    menu::ForEachItem(mainMenu.Items(), [&](const menu::TMenuItem& item) {
        // A negative index means that the record names no picture, so it must not be counted.
        if (item.ImageIndex() < 0)
            return;
        ++naming;
        named.insert(item.ImageIndex());
    });
    // 130 records share 108 different pictures, as many as there are artwork files.
    QCOMPARE(naming, 130);
    QCOMPARE(named.size(), 108);
    for (int index : named) {
        // Has to come before Image() is called; a failed check leaves the test function, so an
        // index outside the list is never looked up.
        QVERIFY2(index < list_.Count(), qPrintable(QString::number(index)));
        const QImage& cell = list_.Image(index);
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(cell.pixel(x, y)) == 255;
        // At least 17 of the 256 pixels must be fully opaque, which a blank cell or a few stray
        // dots would not reach.
        QVERIFY2(opaque > 16, qPrintable(QString("image %1 is (nearly) empty").arg(index)));
    }
}

// Checked on the stored bytes, independently of the reader: the header, image i at column
// i mod 4 and row i div 4 from the top, masked pixels stored black, no fourth byte, and the cells
// past the count empty.
void TestImageList::storedFormLayout()
{
    // Header offsets, in 16-bit fields unless noted: magic 0, version 2, count 4, room 6, width
    // 10, height 12, background 14 (32 bits), flags 18, overlay slots from 20.
    QVERIFY(stream_.startsWith("IL"));
    QCOMPARE(get16(stream_, 2), quint16(0x0101));
    QCOMPARE(get16(stream_, 4), quint16(kCount));
    QCOMPARE(get16(stream_, 6), quint16(kRoom));
    QCOMPARE(get16(stream_, 10), quint16(16));
    QCOMPARE(get16(stream_, 12), quint16(16));
    QCOMPARE(get32(stream_, 14), 0xFFFFFFFFu);     // no background colour
    QCOMPARE(get16(stream_, 18), quint16(0x00FF)); // masked, device-dependent colour
    for (int slot = 0; slot < 4; ++slot)
        QCOMPARE(get16(stream_, 20 + 2 * slot), quint16(0xFFFF)); // no overlay images

    const StripLayout strip = layoutOf(stream_);
    // Four cells of 16 pixels side by side.
    QCOMPARE(get32(stream_, strip.colour + 18), 64u);
    // 192 cells in rows of 4 make 48 rows, and 48 * 16 = 768; the spare cells take up space too.
    QCOMPARE(strip.height, 768);
    QCOMPARE(get16(stream_, strip.colour + 28), quint16(32));
    QCOMPARE(get16(stream_, strip.mask + 28), quint16(1));
    // A mask row is 64 bits, or 8 bytes, and needs no padding. The equality shows that the mask's
    // pixels are the last thing in the stream.
    QCOMPARE(strip.maskPixels + 8 * 768, stream_.size());

    // The strip is stored bottom row first, so row y counted from the top is stored row 767 - y. A
    // row takes 64 * 4 = 256 bytes.
    const auto colourAt = [&](int x, int y) {
        const qsizetype at = strip.colourPixels + qsizetype(767 - y) * 256 + x * 4;
        return reinterpret_cast<const uchar*>(stream_.constData() + at);
    };
    // One bit per pixel, the leftmost in the highest bit: x = 10 is byte 1, tested with 0x80 >> 2
    // = 0x20.
    const auto maskedAt = [&](int x, int y) {
        const uchar bits = uchar(stream_[strip.maskPixels + qsizetype(767 - y) * 8 + x / 8]);
        return (bits & (0x80 >> (x % 8))) != 0;
    };
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 64; ++x) {
            const uchar* px = colourAt(x, y);
            QVERIFY2(px[3] == 0, qPrintable(QString("fourth byte at (%1,%2)").arg(x).arg(y)));
            if (maskedAt(x, y))
                QVERIFY2(px[0] == 0 && px[1] == 0 && px[2] == 0,
                         qPrintable(QString("masked pixel not black at (%1,%2)").arg(x).arg(y)));
        }
    // Samples from the start, the middle and the end of the list. Image 189 is at column 1 of row
    // 47, so its cell begins at (16, 752); a wrong column count or row order would show there.
    for (int index : {0, 5, 20, 131, 188, 189}) {
        const QImage art = QImage(artPath(index)).convertToFormat(QImage::Format_ARGB32);
        const int x0 = (index % 4) * 16;
        const int y0 = (index / 4) * 16;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb want = art.pixel(x, y);
                const uchar* px = colourAt(x0 + x, y0 + y);
                QCOMPARE(maskedAt(x0 + x, y0 + y), qAlpha(want) == 0);
                // The bytes lie in the order blue, green, red, hence the reversed indexes. qRgb
                // gives alpha 255, so the artwork's value gets the same.
                if (qAlpha(want) != 0)
                    QCOMPARE(qRgb(px[2], px[1], px[0]), want | 0xFF000000);
            }
    }
    // The spare cells are columns 2 and 3 of the last row; a set mask bit means transparent.
    for (int index : {190, 191})
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QVERIFY(maskedAt((index % 4) * 16 + x, (index / 4) * 16 + y));
}

void TestImageList::roundTrip_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("room");

    // Two complete strip rows, with no spare cell.
    QTest::newRow("16x16, strip rows full") << QSize(16, 16) << 8 << 8;
    // Neither the count nor the room is a multiple of four, so the last strip row is only partly
    // used.
    QTest::newRow("16x16, room to spare") << QSize(16, 16) << 5 << 11;
    // Four cells of 24 pixels make mask rows of 96 bits, or 12 bytes: three 4-byte units where the
    // 16-pixel lists have two.
    QTest::newRow("24x20, odd mask stride") << QSize(24, 20) << 3 << 4;
    // An empty list must still keep its cell size through writing and reading.
    QTest::newRow("none") << QSize(16, 16) << 0 << 4;
}

// Opaque black and white survive (masked pixels are stored black too), and so do the alpha-0
// pixels, whatever colour they had.
void TestImageList::roundTrip()
{
    QFETCH(QSize, size);
    QFETCH(int, count);
    QFETCH(int, room);

    images::ImageListStream list;
    list.width = size.width();
    list.height = size.height();
    for (int i = 0; i < count; ++i) {
        QImage image(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                // Mixes transparent, black, white and coloured pixels in a pattern that shifts
                // with the image number, so swapped images or cells would not compare equal. The
                // first pixel of image 0 is transparent (v = 0); that of image 1 has 29 % 6 = 5
                // and becomes qRgb(0, 0, 45).
                const int v = (x * 7 + y * 13 + i * 29) % 6;
                image.setPixel(x, y,
                               v == 0   ? qRgba(0, 0, 0, 0)
                               : v == 1 ? qRgb(0, 0, 0)
                               : v == 2 ? qRgb(255, 255, 255)
                                        : qRgb(x * 10, y * 12, i * 40 + v));
            }
        list.images.push_back(image);
    }
    const QByteArray bytes = images::WriteImageListStream(list, room);
    const images::ImageListStream back = images::ReadImageListStream(bytes);
    QCOMPARE(back.width, size.width());
    QCOMPARE(back.height, size.height());
    QCOMPARE(back.images.size(), qsizetype(count));
    for (int i = 0; i < count; ++i)
        QVERIFY2(sameImage(back.images[i], list.images[i]), qPrintable(QString::number(i)));

    // The stored list reads and writes back to the same bytes.
    QCOMPARE(images::WriteImageListStream(images::ReadImageListStream(stream_), kRoom), stream_);
    // Overlay slots are no flags: image 0 named as an overlay changes nothing that is read.
    QByteArray overlay = stream_;
    // Offset 20 is the first overlay slot. It held 0xFFFF for none; 0 is a valid image index.
    put16(overlay, 20, 0);
    // Turns a read error into a test failure that carries its message, instead of letting the
    // exception leave the test.
    try {
        QCOMPARE(images::ReadImageListStream(overlay).images.size(), qsizetype(kCount));
    } catch (const menu::EReadError& error) {
        QFAIL(error.what());
    }
}

// Each row is the good stream cut short or with one thing wrong, so that a rejection can be put
// down to that damage.
void TestImageList::damagedStreamsFail_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray good = generated("menuimages.il");
    // Measured on the undamaged stream, because layoutOf trusts the headers that the rows go on to
    // spoil.
    const StripLayout strip = layoutOf(good);
    const auto changed = [&](auto change) {
        QByteArray bytes = good;
        change(bytes);
        return bytes;
    };

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("bad magic") << changed([](QByteArray& b) { b[1] = 'X'; });
    QTest::newRow("unknown version") << changed([](QByteArray& b) { put16(b, 2, 0x0102); });
    QTest::newRow("header only") << good.left(28);
    // Ends inside the BMP info header, which starts 14 bytes into the strip and is 40 bytes long.
    QTest::newRow("cut in the colour strip's header") << good.left(strip.colour + 30);
    QTest::newRow("cut in the colour strip") << good.left(strip.colourPixels + 1000);
    // The colour strip is complete here and the stream stops exactly where the mask should begin.
    QTest::newRow("no mask strip") << good.left(strip.mask);
    // One missing byte at the very end is enough.
    QTest::newRow("cut in the mask strip") << good.left(good.size() - 1);
    QTest::newRow("colour strip not a BMP")
        << changed([&](QByteArray& b) { b[strip.colour] = 'X'; });
    QTest::newRow("colour strip 24 bits")
        << changed([&](QByteArray& b) { put16(b, strip.colour + 28, 24); });
    QTest::newRow("mask strip 8 bits")
        << changed([&](QByteArray& b) { put16(b, strip.mask + 28, 8); });
    // Offset 30 of a BMP holds the compression method, where 0 means plain pixels.
    QTest::newRow("compressed colour strip")
        << changed([&](QByteArray& b) { put32(b, strip.colour + 30, 1); });
    // The mask's header now claims 700 rows against the colour strip's 768.
    QTest::newRow("mask strip too low")
        << changed([&](QByteArray& b) { put32(b, strip.mask + 22, 700); });
    QTest::newRow("count above room") << changed([](QByteArray& b) { put16(b, 4, kRoom + 1); });
    // The count stays below the room, so comparing those two is not enough: the strips hold 48 * 4
    // = 192 cells and images 192 to 195 would lie outside them.
    QTest::newRow("count beyond the strips") << changed([](QByteArray& b) {
        put16(b, 4, 196);
        put16(b, 6, 200);
    });
    QTest::newRow("width 0") << changed([](QByteArray& b) { put16(b, 10, 0); });
    QTest::newRow("height 0") << changed([](QByteArray& b) { put16(b, 12, 0); });
    // Clears only the lowest flag bit, the one for a masked list.
    QTest::newRow("not masked") << changed([](QByteArray& b) { put16(b, 18, 0x00FE); });
}

// Both ways in must report damage with the same exception type; any unrelated exception fails the
// test too.
void TestImageList::damagedStreamsFail()
{
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(menu::EReadError, images::ReadImageListStream(bytes));
    QVERIFY_THROWS_EXCEPTION(menu::EReadError, images::TImageList::FromStream(bytes));
}

// Covers both header forms: the old 12-byte core header and the 40-byte info header.
void TestImageList::bmpHeaders_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("core");

    QTest::newRow("key") << "key.bmp" << true;
    QTest::newRow("expand all") << "expandall.bmp" << false;
    QTest::newRow("collapse all") << "collapseall.bmp" << false;
}

void TestImageList::bmpHeaders()
{
    QFETCH(QString, file);
    QFETCH(bool, core);

    const QByteArray bytes = generated(qPrintable(file));
    // The header's size comes right after the 14-byte file header and tells the two forms apart.
    // Checking it here makes sure the sample really has the form its row claims.
    QCOMPARE(get32(bytes, 14), core ? 12u : 40u);
    const menu::BmpInfo info = menu::ReadBmpInfo(bytesOf(bytes));
    QCOMPARE(info.coreHeader, core);
    QCOMPARE(info.width, 18);
    QCOMPARE(info.height, 18);
    QCOMPARE(info.bitsPerPixel, 24);
}

void TestImageList::damagedBmpFails_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray core = generated("key.bmp");
    const QByteArray info = generated("expandall.bmp");
    // Takes the bytes by value, so each row gets its own copy to spoil.
    const auto changed = [](QByteArray bytes, auto change) {
        change(bytes);
        return bytes;
    };

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("file header only") << info.left(14);
    QTest::newRow("not BM") << changed(info, [](QByteArray& b) { b[0] = 'X'; });
    // Neither 12 nor 40.
    QTest::newRow("unknown header size") << changed(info, [](QByteArray& b) { put32(b, 14, 20); });
    // 30 of the info header's 40 bytes are left.
    QTest::newRow("info header cut") << info.left(14 + 30);
    QTest::newRow("core pixels cut") << core.left(core.size() - 1);
    QTest::newRow("info pixels cut") << info.left(info.size() - 1);
    // What matters is where the pixels end. 18 pixels of 3 bytes make 54, padded to 56 per row, so
    // 18 rows need 1008 bytes; starting at 400 they would run to 1408, beyond the file.
    QTest::newRow("pixels start past the end")
        << changed(info, [](QByteArray& b) { put32(b, 10, 400); });
    QTest::newRow("no bits per pixel") << changed(info, [](QByteArray& b) { put16(b, 28, 0); });
    // Rows of 300000 bytes, 18 of them, cannot come from a file this small.
    QTest::newRow("huge width") << changed(info, [](QByteArray& b) { put32(b, 18, 100000); });
}

void TestImageList::damagedBmpFails()
{
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(menu::EReadError, menu::ReadBmpInfo(bytesOf(bytes)));
}

void TestImageList::bitmapTransparency_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRgb>("transparent");
    QTest::addColumn<int>("transparentCount");
    QTest::addColumn<int>("nearWhite");

    // Of 324 pixels 228 are white and go; among the 96 that stay, 9 are almost white.
    QTest::newRow("key") << "key" << qRgb(255, 255, 255) << 228 << 9;
    QTest::newRow("expand all") << "expandall" << qRgb(255, 0, 255) << 211 << 0;
    QTest::newRow("collapse all") << "collapseall" << qRgb(255, 0, 255) << 211 << 0;
}

// Transparency by exact colour, the colour of the bottom-left pixel: every other pixel keeps its
// colour from the artwork, near-white ones included.
void TestImageList::bitmapTransparency()
{
    QFETCH(QString, name);
    QFETCH(QRgb, transparent);
    QFETCH(int, transparentCount);
    QFETCH(int, nearWhite);

    const QImage decoded =
        images::DecodeItemBitmap(itemBitmap(generated(qPrintable(name + ".bmp"))));
    const QImage art = QImage(QStringLiteral(BENCH_BITMAP_DIR "/") + name + ".xpm")
                           .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(decoded.size(), QSize(18, 18));
    // Confirms in the artwork that the bottom-left pixel has the colour the row expects to be
    // cleared.
    QCOMPARE(art.pixel(0, 17), transparent);

    int cleared = 0;
    int nearWhiteKept = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x) {
            const QRgb want = art.pixel(x, y);
            const QRgb got = decoded.pixel(x, y);
            if (want == transparent) {
                QVERIFY2(qAlpha(got) == 0, qPrintable(QString("(%1,%2) kept").arg(x).arg(y)));
                ++cleared;
                continue;
            }
            // The full value is compared, so a kept pixel must be opaque as well as of the right
            // colour.
            QVERIFY2(got == want, qPrintable(QString("(%1,%2): %3 for %4")
                                                 .arg(x)
                                                 .arg(y)
                                                 .arg(got, 8, 16, QLatin1Char('0'))
                                                 .arg(want, 8, 16, QLatin1Char('0'))));
            // Stops at 254 because 255 is white itself. These are the pixels that a comparison
            // with some tolerance would wrongly clear along with the white ones.
            const auto near = [](int c) { return c >= 248 && c <= 254; };
            if (near(qRed(want)) && near(qGreen(want)) && near(qBlue(want)))
                ++nearWhiteKept;
        }
    QCOMPARE(cleared, transparentCount);
    QCOMPARE(nearWhiteKept, nearWhite);
}

// Decoding answers with a null image where ReadBmpInfo would throw, so one bad picture need not
// stop its caller.
void TestImageList::emptyOrUnreadableBitmapIsNone()
{
    QVERIFY(images::DecodeItemBitmap(menu::ItemBitmap()).isNull());
    // Filled by hand, since itemBitmap would throw on these bytes. The magic and the size look
    // right, so only the rest of the data can give it away.
    menu::ItemBitmap garbage;
    garbage.file = bytesOf(QByteArray("BM not a bitmap at all"));
    garbage.width = 18;
    garbage.height = 18;
    QVERIFY(images::DecodeItemBitmap(garbage).isNull());
}

// Each side is limited on its own and small pictures are not enlarged: 10x30 becomes 10x16,
// neither scaled in proportion nor widened. The limit is 16 for the small glyphs; glyph 18 still
// cuts 18x18 down to 16x16, while glyph 21 lets it through whole.
void TestImageList::bitmapBox_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("glyph");
    QTest::addColumn<QSize>("box");

    QTest::newRow("18x18, glyph 13") << QSize(18, 18) << 13 << QSize(16, 16);
    QTest::newRow("18x18, glyph 18") << QSize(18, 18) << 18 << QSize(16, 16);
    QTest::newRow("18x18, glyph 21") << QSize(18, 18) << 21 << QSize(18, 18);
    QTest::newRow("16x16, glyph 14") << QSize(16, 16) << 14 << QSize(16, 16);
    QTest::newRow("narrow") << QSize(10, 30) << 13 << QSize(10, 16);
    QTest::newRow("low") << QSize(30, 8) << 13 << QSize(16, 8);
    QTest::newRow("large, glyph 40") << QSize(32, 24) << 40 << QSize(32, 24);
}

void TestImageList::bitmapBox()
{
    QFETCH(QSize, picture);
    QFETCH(int, glyph);
    QFETCH(QSize, box);
    QCOMPARE(images::ItemBitmapBox(picture, glyph), box);
}

void TestImageList::embossFollowsTheImage_data()
{
    QTest::addColumn<int>("index");

    QTest::newRow("5, Reopen") << 5;
    QTest::newRow("25, Reorder") << 25;
    QTest::newRow("150, white ground") << 150;
}

// Every opaque pixel that is not white: the highlight one pixel right of and below its place,
// the shadow at its place over it. Nothing of the image's own colours is left.
void TestImageList::embossFollowsTheImage()
{
    QFETCH(int, index);
    const QColor highlight(0xFF, 0xFF, 0xFF);
    const QColor shadow(0x80, 0x80, 0x80);
    const QImage& image = list_.Image(index);
    // Tells whether a pixel leaves a mark in the emboss: fully opaque and not white. Positions
    // outside the image count as unmarked, so the loop below can ask for x - 1 at the left edge
    // and for x = 16 at the right.
    const auto inked = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= 16 || y >= 16)
            return false;
        const QRgb p = image.pixel(x, y);
        return qAlpha(p) == 255 && qRgb(qRed(p), qGreen(p), qBlue(p)) != qRgb(255, 255, 255);
    };
    const QImage embossed = images::Embossed(image, highlight, shadow);
    // The highlight of pixel (15,15) falls on (16,16), so the result needs one more row and column
    // than the image.
    QVERIFY(embossed.width() >= 17 && embossed.height() >= 17);
    int whiteSkipped = 0;
    for (int y = 0; y < embossed.height(); ++y)
        for (int x = 0; x < embossed.width(); ++x) {
            const QRgb got = embossed.pixel(x, y);
            // The shadow is asked first because it lies on top. A lone marked pixel at (3,4) gives
            // shadow there and highlight at (4,5); if (4,5) is marked as well, it shows shadow.
            const QRgb want = inked(x, y)           ? shadow.rgba()
                              : inked(x - 1, y - 1) ? highlight.rgba()
                                                    : qRgba(0, 0, 0, 0);
            QVERIFY2(qAlpha(want) == 0 ? qAlpha(got) == 0 : got == want,
                     qPrintable(QString("(%1,%2)").arg(x).arg(y)));
            // Counts the opaque white pixels, which leave no mark. The bounds come first so that
            // the image is not read outside its 16x16.
            whiteSkipped += x < 16 && y < 16 && qAlpha(image.pixel(x, y)) == 255 && !inked(x, y);
        }
    // Makes sure the image with the white ground really puts the rule for white to the test.
    if (index == 150)
        QVERIFY(whiteSkipped > 50);
    // Asked again with other colours, the emboss follows them.
    const QImage other = images::Embossed(image, Qt::yellow, Qt::blue);
    // One pixel of the new shadow colour is enough: a result kept from the first call would have
    // none. Shadows stay at the image's own places, so 16x16 covers them.
    bool blue = false;
    for (int y = 0; y < 16 && !blue; ++y)
        for (int x = 0; x < 16 && !blue; ++x)
            blue = other.pixel(x, y) == QColor(Qt::blue).rgba();
    QVERIFY(blue);
}

// The expected order: an image from a bound list with a valid index, then the record's bitmap,
// then the mark of a checked row, then nothing.
void TestImageList::pictureOfRow_data()
{
    QTest::addColumn<bool>("listBound");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("radio");
    QTest::addColumn<bool>("bitmap");
    QTest::addColumn<ImageColumn>("picture");

    // A list bound (iconbench).
    QTest::newRow("list: image") << true << 20 << false << false << false << ImageColumn::ListImage;
    QTest::newRow("list: first") << true << 0 << false << false << false << ImageColumn::ListImage;
    // 189 is the last valid index of 190 images; the rows for 190 below show the fall-through just
    // past it.
    QTest::newRow("list: last") << true << 189 << false << false << false << ImageColumn::ListImage;
    QTest::newRow("list: checked image, no mark")
        << true << 3 << true << false << false << ImageColumn::ListImage;
    QTest::newRow("list: image wins over a bitmap")
        << true << 3 << false << false << true << ImageColumn::ListImage;
    QTest::newRow("list: 190") << true << 190 << false << false << false << ImageColumn::None;
    QTest::newRow("list: -1") << true << -1 << false << false << false << ImageColumn::None;
    QTest::newRow("list: 190 checked")
        << true << 190 << true << false << false << ImageColumn::CheckMark;
    QTest::newRow("list: -1 checked radio")
        << true << -1 << true << true << false << ImageColumn::RadioMark;
    QTest::newRow("list: bitmap") << true << -1 << false << false << true << ImageColumn::Bitmap;
    QTest::newRow("list: checked bitmap, no mark")
        << true << -1 << true << false << true << ImageColumn::Bitmap;
    // Any negative index counts as none, not just -1.
    QTest::newRow("list: -2 with a bitmap")
        << true << -2 << false << false << true << ImageColumn::Bitmap;
    // No list (plainbench): indexes show nothing.
    QTest::newRow("plain: index") << false << 20 << false << false << false << ImageColumn::None;
    QTest::newRow("plain: checked index")
        << false << 20 << true << false << false << ImageColumn::CheckMark;
    QTest::newRow("plain: checked radio")
        << false << -1 << true << true << false << ImageColumn::RadioMark;
    QTest::newRow("plain: bitmap") << false << 20 << false << false << true << ImageColumn::Bitmap;
    // Checked and radio together still give way to the bitmap.
    QTest::newRow("plain: checked bitmap, no mark")
        << false << -1 << true << true << true << ImageColumn::Bitmap;
    QTest::newRow("plain: nothing") << false << -1 << false << false << false << ImageColumn::None;
}

void TestImageList::pictureOfRow()
{
    QFETCH(bool, listBound);
    QFETCH(int, index);
    QFETCH(bool, checked);
    QFETCH(bool, radio);
    QFETCH(bool, bitmap);
    QFETCH(ImageColumn, picture);
    // Without a list the count is passed as 0, so no index could be valid.
    QCOMPARE(images::ImageColumnOf(listBound, listBound ? kCount : 0, index, checked, radio, bitmap),
             picture);
}

// Reading and comparing QImage pixels needs no window system, so a core application is enough and
// the tests run without a display.
QTEST_GUILESS_MAIN(TestImageList)
#include "tst_imagelist.moc"
