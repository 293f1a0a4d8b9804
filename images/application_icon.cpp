/*
 * Turns the bytes of an icon group into a QIcon in two separate passes. Both entry points walk the
 * group's directory through forEachImage, which hands over just offsets and sizes that lie inside
 * the array, and IsPng then splits the images between them: the first pass decodes the DIBs by
 * hand, the second gives the PNG files to Qt. The second pass takes the icon built by the first
 * and returns it enlarged, so no state is kept between the calls.
 */
#include "images/application_icon.h"

#include "images/image_list_stream.h"

#include <QImage>
#include <QPixmap>

namespace images {

namespace {

constexpr qsizetype kDirectoryHeader = 6;
constexpr qsizetype kDirectoryEntry = 16;
constexpr qsizetype kInfoHeader = 40;

// A 32-bit DIB as icon groups store it: the header, bottom-up BGRA rows, then the mask rows
// (a set bit is transparent). Null for any other kind of image.
QImage ReadIconImage(const QByteArray& in, qsizetype at, qsizetype size)
{
    // The size test must come first: it keeps the header reads below within the image's bytes.
    if (size < kInfoHeader || ReadLe32(in, at) != kInfoHeader)
        return {};
    const auto width = static_cast<qint32>(ReadLe32(in, at + 4));
    // The stored height counts the colour rows and the mask rows together, so a 32-pixel icon says
    // 64.
    const auto height = static_cast<qint32>(ReadLe32(in, at + 8)) / 2; // colour and mask
    if (width <= 0 || width > 256 || height != width || ReadLe16(in, at + 12) != 1 ||
        ReadLe16(in, at + 14) != 32 || ReadLe32(in, at + 16) != 0)
        return {};
    const qsizetype colourStride = qsizetype(width) * 4;
    // Mask rows are padded to 32 bits: a width of 48 takes 8 bytes, not 6.
    const qsizetype maskStride = (qsizetype(width) + 31) / 32 * 4;
    if (kInfoHeader + (colourStride + maskStride) * height > size)
        return {};
    const char* colour = in.constData() + at + kInfoHeader;
    const char* mask = colour + colourStride * height;
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const int row = height - 1 - y;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* px = reinterpret_cast<const uchar*>(colour + row * colourStride);
        const auto* bits = reinterpret_cast<const uchar*>(mask + row * maskStride);
        for (int x = 0; x < width; ++x) {
            const bool masked = bits[x / 8] & (0x80 >> (x % 8));
            line[x] = masked ? 0u : qRgba(px[x * 4 + 2], px[x * 4 + 1], px[x * 4], px[x * 4 + 3]);
        }
    }
    return image;
}

bool IsPng(const QByteArray& in, qsizetype at, qsizetype size)
{
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    return size >= 8 && QByteArrayView(in.constData() + at, 8) == QByteArrayView(kSignature, 8);
}

// Calls `visit(at, size)` for each image of the group whose bytes lie within it.
template <typename Visit> void forEachImage(const QByteArray& in, Visit visit)
{
    if (in.size() < kDirectoryHeader || ReadLe16(in, 0) != 0 || ReadLe16(in, 2) != 1)
        return;
    const qsizetype count = ReadLe16(in, 4);
    if (kDirectoryHeader + count * kDirectoryEntry > in.size())
        return;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype entry = kDirectoryHeader + i * kDirectoryEntry;
        const qsizetype size = ReadLe32(in, entry + 8);
        const qsizetype at = ReadLe32(in, entry + 12);
        // Comparing with what remains after `at`, rather than adding the two stored numbers, keeps
        // the test free of overflow.
        if (at >= 0 && size > 0 && at <= in.size() && size <= in.size() - at)
            visit(at, size);
    }
}

} // namespace

QIcon IconFromIconGroup(const QByteArray& in)
{
    QIcon icon;
    forEachImage(in, [&](qsizetype at, qsizetype size) {
        // A PNG becomes a null image here, just like a DIB that was refused, and both are passed
        // over without ending the walk.
        const QImage image = IsPng(in, at, size) ? QImage() : ReadIconImage(in, at, size);
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    });
    return icon;
}

QIcon WithPngImagesOfIconGroup(QIcon icon, const QByteArray& in)
{
    forEachImage(in, [&](qsizetype at, qsizetype size) {
        if (!IsPng(in, at, size))
            return;
        QImage image = QImage::fromData(QByteArrayView(in.constData() + at, size), "PNG");
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(std::move(image)));
    });
    return icon;
}

} // namespace images
