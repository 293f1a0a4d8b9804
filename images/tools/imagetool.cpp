// Build-time tool for the pictures:
//   imagetool imagelist OUT ART_DIR COUNT ROOM   the stored image list from ART_DIR/NNN.xpm
//   imagetool bitmap core|info IN OUT.bmp        a 24-bit BMP with the given header form
//   imagetool icon OUT.ico PNG_DIR               the application icon (four sizes, and 256 px as
//                                                PNG), and each size as PNG_DIR/icon-N.png
//   imagetool sheet OUT.png ART_DIR COUNT        a contact sheet of the image list for review
#include "images/image_list_stream.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtEndian>
#include <cstdint>
#include <cstdio>

namespace {

// Ends the process with status 1, which a build step can test. As it never returns, callers need
// no error path after it. The message goes in through %s, so a percent sign in a path is printed
// as it stands.
[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "imagetool: %s\n", qPrintable(message));
    std::exit(1);
}

// A null result means only that the cell has no file; a file that is there but unreadable or of
// another size ends the run. Callers therefore treat null as a gap in the numbering.
QImage LoadCell(const QString& dir, int index)
{
    // Three is a minimum width padded with zeros: index 7 gives 007.xpm.
    const QString path = QStringLiteral("%1/%2.xpm").arg(dir).arg(index, 3, 10, QLatin1Char('0'));
    if (!QFile::exists(path))
        return {};
    QImage image(path);
    if (image.isNull() || image.size() != QSize(16, 16))
        fail(path + " is not a 16x16 XPM image");
    // One pixel format for every cell, whatever format the loader chose, with transparency kept as
    // alpha.
    return image.convertToFormat(QImage::Format_ARGB32);
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    // Opening for writing only empties an existing file, and a short write counts as a failure
    // just as a failed open does.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail("cannot write " + path);
}

// A 24-bit uncompressed BMP, with the 12-byte core header or the 40-byte info header.
QByteArray BitmapFile(const QImage& source, bool core)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // Rows are padded to whole 32-bit words. A width of 5 has 15 bytes of colour: (120 + 31) / 32
    // = 4 words, so 16 bytes.
    const int stride = ((image.width() * 24 + 31) / 32) * 4;
    const int header = core ? 12 : 40;
    QByteArray out("BM");
    // The size of the whole file: a 16 x 16 picture with the core header takes 14 + 12 + 48 * 16 =
    // 794 bytes.
    images::AppendLe32(out, 14 + header + stride * image.height());
    images::AppendLe32(out, 0);
    // The pixels follow the headers directly, at 26 with the core header and at 54 with the info
    // header.
    images::AppendLe32(out, 14 + header);
    images::AppendLe32(out, header);
    if (core) {
        // The core header holds its width and height in 16 bits each, the info header below in 32.
        images::AppendLe16(out, image.width());
        images::AppendLe16(out, image.height());
        images::AppendLe16(out, 1);
        images::AppendLe16(out, 24);
    } else {
        images::AppendLe32(out, image.width());
        images::AppendLe32(out, image.height());
        images::AppendLe16(out, 1);
        images::AppendLe16(out, 24);
        // The last 24 of the 40 bytes: no compression, the size of the pixel data, the two
        // resolutions in pixels per metre, and two zero palette counts.
        for (int i = 0; i < 6; ++i)
            images::AppendLe32(out,
                               i == 2 || i == 3 ? 2835 : (i == 1 ? stride * image.height() : 0));
    }
    // A positive height in the header means that the bottom row is stored first.
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            row.append(static_cast<char>(qBlue(p)));
            row.append(static_cast<char>(qGreen(p)));
            row.append(static_cast<char>(qRed(p)));
        }
        // Must come after the row's pixels, since the padding is whatever they leave of the
        // stride.
        row.append(QByteArray(stride - row.size(), '\0'));
        out.append(row);
    }
    return out;
}

// A round red button with a silver rim and white lettering.
QImage DrawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel on each side keeps a one-pixel outline inside the image: at size 16 the
    // ellipse runs from 0.5 to 15.5 and its stroke from 0 to 16.
    const QRectF outer(0.5, 0.5, size - 1.0, size - 1.0);
    QLinearGradient rim(outer.topLeft(), outer.bottomRight());
    rim.setColorAt(0, QColor(0xF4, 0xF4, 0xF6));
    rim.setColorAt(0.5, QColor(0xA8, 0xAC, 0xB4));
    rim.setColorAt(1, QColor(0x70, 0x74, 0x7C));
    p.setPen(QPen(QColor(0x50, 0x54, 0x5A), std::max(1.0, size / 48.0)));
    p.setBrush(rim);
    p.drawEllipse(outer);
    // The rim's width. At size 16 it is 1.92, which leaves a face 15 - 3.84 = 11.16 across; the
    // floor of 1.5 matters only below 12.5 pixels.
    const qreal inset = std::max(1.5, size * 0.12);
    const QRectF face = outer.adjusted(inset, inset, -inset, -inset);
    // The bright centre lies up and to the left of the middle, on the same side as the light end
    // of the rim's gradient.
    QRadialGradient red(face.center() - QPointF(face.width() / 5, face.height() / 5),
                        face.width() * 0.75);
    red.setColorAt(0, QColor(0xF0, 0x50, 0x48));
    red.setColorAt(1, QColor(0xA8, 0x10, 0x10));
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawEllipse(face);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Below 24 pixels a single letter takes a larger share of the face. At 16 that is 11.16 *
    // 0.62, cut to 6 pixels; at 48 it is 35.48 * 0.44, cut to 15.
    font.setPixelSize(std::max(6, static_cast<int>(face.height() * (size < 24 ? 0.62 : 0.44))));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(face, Qt::AlignCenter, size < 24 ? QStringLiteral("M") : QStringLiteral("MB"));
    return image;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table, lowest bit first.
std::uint32_t Crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Without the cast a byte such as 0x89 could be sign-extended and disturb the upper 24
        // bits.
        crc ^= static_cast<std::uint8_t>(byte);
        // The subtraction turns the lowest bit into a mask of all ones or all zeros, so the
        // polynomial is applied only when a set bit is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void AppendBe32(QByteArray& out, quint32 value)
{
    const quint32 bigEndian = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&bigEndian), 4);
}

// The type must have four characters. The length counts the data alone, while the checksum covers
// type and data, so an empty IEND has length 0 and a checksum over its four letters.
void AppendPngChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    AppendBe32(out, static_cast<quint32>(data.size()));
    out.append(typed);
    AppendBe32(out, Crc32(typed));
}

// An 8-bit RGBA PNG whose rows carry no filter, compressed at zlib's level 9. Unfiltered rows
// are cheaper to read back than the adaptive filters of Qt's writer (the program decodes the
// picture at every start), and for this picture the file is also smaller.
QByteArray UnfilteredPng(const QImage& picture)
{
    // This format keeps the bytes as red, green, blue, alpha on every machine, the order PNG
    // wants, so scan lines can be copied whole.
    const QImage image = picture.convertToFormat(QImage::Format_RGBA8888);
    QByteArray rows;
    for (int y = 0; y < image.height(); ++y) {
        rows.append('\0'); // filter type None
        rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    }
    QByteArray header;
    AppendBe32(header, static_cast<quint32>(image.width()));
    AppendBe32(header, static_cast<quint32>(image.height()));
    // The explicit length is needed because the literal holds zero bytes, at which a plain
    // conversion would stop.
    header.append("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, adaptive, no interlace
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    AppendPngChunk(out, "IHDR", header);
    AppendPngChunk(out, "IDAT", qCompress(rows, 9).mid(4)); // the zlib stream without Qt's length
    AppendPngChunk(out, "IEND", {});
    return out;
}

// An icon file: 32-bit images with their one-bit masks, and the largest as PNG.
QByteArray IconFile(const QList<QImage>& images, const QByteArray& png256)
{
    // The PNG is not in the list, so it adds one entry.
    const int count = static_cast<int>(images.size()) + 1;
    QList<QByteArray> entries;
    for (const QImage& image : images) {
        const int size = image.width();
        QByteArray data;
        // The parameter does not get in the way of the namespace of the same name: before :: only
        // namespaces and types are looked up.
        images::AppendLe32(data, 40);
        images::AppendLe32(data, size);
        images::AppendLe32(data, size * 2); // colour and mask
        images::AppendLe16(data, 1);
        images::AppendLe16(data, 32);
        for (int i = 0; i < 6; ++i)
            images::AppendLe32(data, 0);
        for (int y = size - 1; y >= 0; --y)
            for (int x = 0; x < size; ++x)
                images::AppendLe32(data, image.pixel(x, y)); // BGRA in memory order
        // Mask rows are padded to 32 bits as well: 24 pixels take 4 bytes, 48 take 8.
        const int maskStride = ((size + 31) / 32) * 4;
        for (int y = size - 1; y >= 0; --y) {
            // A set bit marks a fully transparent pixel, the leftmost pixel being the highest bit:
            // x = 10 sets 0x20 in byte 1.
            QByteArray row(maskStride, '\0');
            for (int x = 0; x < size; ++x)
                if (qAlpha(image.pixel(x, y)) == 0)
                    row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            data.append(row);
        }
        entries.push_back(data);
    }
    entries.push_back(png256);

    QByteArray out;
    images::AppendLe16(out, 0);
    images::AppendLe16(out, 1);
    images::AppendLe16(out, count);
    // The first picture follows the 6-byte header and the 16-byte directory entries: with five
    // pictures it starts at 86.
    int offset = 6 + 16 * count;
    for (int i = 0; i < count; ++i) {
        // The last entry is declared as 256 pixels without a look at the PNG, so the caller must
        // pass one of that size.
        const int size = i < images.size() ? images[i].width() : 256;
        // A single byte cannot hold 256, which the format writes as 0.
        out.append(static_cast<char>(size == 256 ? 0 : size));
        out.append(static_cast<char>(size == 256 ? 0 : size));
        out.append('\0');
        out.append('\0');
        images::AppendLe16(out, 1);
        images::AppendLe16(out, 32);
        images::AppendLe32(out, entries[i].size());
        images::AppendLe32(out, offset);
        // Holds only while the pictures are appended below in directory order with nothing between
        // them.
        offset += entries[i].size();
    }
    for (const QByteArray& entry : entries)
        out.append(entry);
    return out;
}

QImage ContactSheet(const QString& dir, int count)
{
    constexpr int kScale = 4, kCell = 16 * kScale, kLabel = 34, kColumns = 8, kGap = 8;
    // Rounds up, so 10 cells take two rows; cell 9 then stands in the second column of the second
    // row, at x = 114, y = 80.
    const int rows = (count + kColumns - 1) / kColumns;
    QImage sheet((kLabel + kCell + kGap) * kColumns + kGap, (kCell + kGap) * rows + kGap,
                 QImage::Format_RGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&sheet);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(13);
    p.setFont(font);
    for (int i = 0; i < count; ++i) {
        const int x = kGap + (i % kColumns) * (kLabel + kCell + kGap);
        const int y = kGap + (i / kColumns) * (kCell + kGap);
        p.setPen(Qt::black);
        p.drawText(QRect(x, y, kLabel - 4, kCell), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(i));
        const QRect cell(x + kLabel, y, kCell, kCell);
        // Each square covers 2 x 2 picture pixels and must be painted before the picture that lies
        // over it.
        for (int cy = 0; cy < 16; cy += 2) // a checkerboard shows what is transparent
            for (int cx = 0; cx < 16; cx += 2)
                p.fillRect(cell.x() + cx * kScale, cell.y() + cy * kScale, 2 * kScale, 2 * kScale,
                           ((cx + cy) / 2) % 2 ? QColor(0xC8, 0xC8, 0xC8) : Qt::white);
        const QImage image = LoadCell(dir, i);
        // Fast scaling repeats pixels without blending, so each shows as a sharp 4 x 4 block. A
        // missing cell gets a plain fill over the checkerboard, unlike a transparent picture.
        if (!image.isNull())
            p.drawImage(cell,
                        image.scaled(kCell, kCell, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        else
            p.fillRect(cell, QColor(0xE0, 0xE0, 0xE8));
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object, which picks its platform plugin as it is built;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    // Empty when no argument is given, which leads to the usage message.
    const QString command = args.value(0);
    if (command == "imagelist" && args.size() == 5) {
        images::ImageListStream list;
        const int count = args[3].toInt();
        for (int i = 0; i < count; ++i) {
            QImage image = LoadCell(args[2], i);
            // A missing file still takes a transparent cell, so that later pictures keep the index
            // their file name gives.
            if (image.isNull()) {
                image = QImage(16, 16, QImage::Format_ARGB32);
                image.fill(Qt::transparent);
            }
            list.images.push_back(image);
        }
        WriteFile(args[1], images::WriteImageListStream(list, args[4].toInt()));
    } else if (command == "bitmap" && args.size() == 4) {
        const QImage image(args[2]);
        if (image.isNull())
            fail("cannot read " + args[2]);
        WriteFile(args[3], BitmapFile(image, args[1] == "core"));
    } else if (command == "icon" && args.size() == 3) {
        QList<QImage> sizes;
        for (int size : {16, 24, 32, 48})
            sizes.push_back(DrawIcon(size));
        // Encoded once and used twice, as the icon's last entry and as a file of its own.
        const QByteArray png = UnfilteredPng(DrawIcon(256));
        WriteFile(args[1], IconFile(sizes, png));
        // The same pictures for the desktop's icon theme.
        for (const QImage& image : sizes)
            if (!image.save(QStringLiteral("%1/icon-%2.png").arg(args[2]).arg(image.width())))
                fail("cannot write the icon's PNG files");
        WriteFile(args[2] + QStringLiteral("/icon-256.png"), png);
    } else if (command == "sheet" && args.size() == 4) {
        // The format is named, so the sheet is a PNG whatever the output's extension.
        if (!ContactSheet(args[2], args[3].toInt()).save(args[1], "PNG"))
            fail("cannot write " + args[1]);
    } else {
        fail("usage: imagelist OUT DIR COUNT ROOM | bitmap core|info IN OUT | icon OUT.ico PNG_DIR "
             "| sheet OUT DIR COUNT");
    }
    return 0;
}
