/*
 * Writes image lists to their stored form and reads them back. The writer lays the header, the
 * colour strip and the mask strip one after the other, and the reader finds them in the same
 * order, taking the start of the mask from the end of the colour strip. ReadImageListLayout does
 * the checking and turns the headers into offsets and strides; ReadStoredImage then trusts that
 * layout and picks out one image. The little-endian helpers at the end serve both directions.
 */
#include "images/image_list_stream.h"

#include "menu/errors.h"

#include <QtEndian>
#include <cstring>

namespace images {

namespace {

constexpr int kHeaderSize = 28;
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr quint16 kVersion = 0x0101;
constexpr quint16 kMasked = 0x0001;
constexpr quint16 kDeviceDependentColour = 0x00FE;
constexpr quint32 kNoColour = 0xFFFFFFFF;

void BmpHeaders(QByteArray& out, int width, int height, int bits, int paletteSize, int imageSize)
{
    // The pixels follow both headers and the palette: 54 bytes in for the colour strip, 14 + 40 +
    // 2 * 4 = 62 for the mask with its two palette entries.
    const int offset = kFileHeaderSize + kInfoHeaderSize + paletteSize * 4;
    out.append("BM", 2);
    AppendLe32(out, static_cast<quint32>(offset + imageSize));
    AppendLe32(out, 0);
    AppendLe32(out, static_cast<quint32>(offset));
    AppendLe32(out, kInfoHeaderSize);
    AppendLe32(out, static_cast<quint32>(width));
    AppendLe32(out, static_cast<quint32>(height)); // positive: rows bottom-up
    AppendLe16(out, 1);
    AppendLe16(out, static_cast<quint16>(bits));
    AppendLe32(out, 0); // uncompressed
    AppendLe32(out, static_cast<quint32>(imageSize));
    AppendLe32(out, 3780);
    AppendLe32(out, 3780);
    AppendLe32(out, static_cast<quint32>(paletteSize));
    AppendLe32(out, 0);
}

struct Bmp {
    int width = 0;
    int height = 0;
    int bits = 0;
    qsizetype pixels = 0; // where the rows start
    qsizetype end = 0;    // where the file ends
    // Rows are padded to whole 32-bit words: 72 pixels of one bit need 9 bytes and take 12.
    int stride() const { return ((width * bits + 31) / 32) * 4; }
};

Bmp ReadBmp(const QByteArray& in, qsizetype at)
{
    if (at + kFileHeaderSize + kInfoHeaderSize > in.size() || in[at] != 'B' || in[at + 1] != 'M')
        throw menu::EReadError("image list: a strip is not a BMP");
    Bmp bmp;
    // Both positions come from the strip's own fields and are made absolute in the stream. They
    // stay unproven until the last check of this function.
    bmp.end = at + ReadLe32(in, at + 2);
    bmp.pixels = at + ReadLe32(in, at + 10);
    // A longer info header is accepted, since the fields read here have the same places and the
    // rows are found through the stored offset.
    if (ReadLe32(in, at + kFileHeaderSize) < kInfoHeaderSize)
        throw menu::EReadError("image list: a strip has an unknown header");
    bmp.width = static_cast<int>(ReadLe32(in, at + kFileHeaderSize + 4));
    // A top-down strip has a negative height and is refused below, so later code can count rows
    // from the bottom.
    bmp.height = static_cast<int>(ReadLe32(in, at + kFileHeaderSize + 8));
    bmp.bits = ReadLe16(in, at + kFileHeaderSize + 14);
    if (ReadLe32(in, at + kFileHeaderSize + 16) != 0)
        throw menu::EReadError("image list: a strip is compressed");
    // The bounds on width and height are tested before stride() is called, which keeps its int
    // arithmetic in range; the product with the height is then taken in qsizetype.
    if (bmp.width <= 0 || bmp.height <= 0 || bmp.width > 4096 || bmp.height > 65536 ||
        bmp.end > in.size() ||
        bmp.pixels + static_cast<qsizetype>(bmp.stride()) * bmp.height > bmp.end)
        throw menu::EReadError("image list: a strip is cut short");
    return bmp;
}

} // namespace

// `room` must be no less than the number of images, because the reader refuses a stream whose
// count exceeds it. Every image must cover at least list.width by list.height pixels, as they are
// read without a size check.
QByteArray WriteImageListStream(const ImageListStream& list, int room)
{
    const int count = static_cast<int>(list.images.size());
    // Rounded up to whole rows: room for 5 images makes 2 rows, that is 8 cells.
    const int rows = (room + kImagesPerStripRow - 1) / kImagesPerStripRow;
    const int stripWidth = list.width * kImagesPerStripRow;
    const int stripHeight = list.height * rows;

    QByteArray out;
    out.append("IL", 2);
    AppendLe16(out, kVersion);
    AppendLe16(out, static_cast<quint16>(count));
    AppendLe16(out, static_cast<quint16>(room));
    AppendLe16(out, 20); // growth step
    AppendLe16(out, static_cast<quint16>(list.width));
    AppendLe16(out, static_cast<quint16>(list.height));
    AppendLe32(out, kNoColour);
    AppendLe16(out, kMasked | kDeviceDependentColour);
    for (int i = 0; i < 4; ++i)
        AppendLe16(out, 0xFFFF); // no overlay images

    const int colourStride = stripWidth * 4;
    // Starting from zeros leaves masked pixels black and the fourth byte of each pixel 0 without
    // writing them.
    QByteArray colour(colourStride * stripHeight, '\0');
    const int maskStride = ((stripWidth + 31) / 32) * 4;
    QByteArray mask(maskStride * stripHeight, '\0');
    // The loop runs over all cells, not just the used ones, so that empty cells get their mask
    // bits set and read as transparent.
    for (int i = 0; i < rows * kImagesPerStripRow; ++i) {
        const int x0 = (i % kImagesPerStripRow) * list.width;
        const int y0 = (i / kImagesPerStripRow) * list.height;
        const QImage image =
            i < count ? list.images[i].convertToFormat(QImage::Format_ARGB32) : QImage();
        for (int y = 0; y < list.height; ++y) {
            // With images 16 high and two rows of them, the top line of the second row (y0 = 16)
            // goes to stored row 32 - 1 - 16 = 15.
            const int row = stripHeight - 1 - (y0 + y); // bottom-up
            for (int x = 0; x < list.width; ++x) {
                // The mask has one bit per pixel, so partial alpha is cut at the middle: 127
                // becomes transparent, 128 fully opaque.
                const bool opaque = !image.isNull() && qAlpha(image.pixel(x, y)) >= 128;
                char* px = colour.data() + row * colourStride + (x0 + x) * 4;
                if (opaque) {
                    const QRgb rgb = image.pixel(x, y);
                    px[0] = static_cast<char>(qBlue(rgb));
                    px[1] = static_cast<char>(qGreen(rgb));
                    px[2] = static_cast<char>(qRed(rgb));
                } else {
                    // The leftmost pixel is the highest bit of its byte: pixel 10 sets 0x20 in
                    // byte 1.
                    mask[row * maskStride + (x0 + x) / 8] |=
                        static_cast<char>(0x80 >> ((x0 + x) % 8));
                }
            }
        }
    }
    BmpHeaders(out, stripWidth, stripHeight, 32, 0, static_cast<int>(colour.size()));
    out.append(colour);
    BmpHeaders(out, stripWidth, stripHeight, 1, 2, static_cast<int>(mask.size()));
    AppendLe32(out, 0x00000000); // 0: opaque
    AppendLe32(out, 0x00FFFFFF); // 1: transparent
    out.append(mask);
    return out;
}

// Every offset and stride that ReadStoredImage uses without checking is established here, so a
// check dropped from this function becomes a read outside the array there.
ImageListLayout ReadImageListLayout(const QByteArray& in)
{
    if (in.size() < kHeaderSize || in[0] != 'I' || in[1] != 'L')
        throw menu::EReadError("image list: not an image list stream");
    if (ReadLe16(in, 2) != kVersion)
        throw menu::EReadError("image list: unknown version");
    ImageListLayout layout;
    layout.count = ReadLe16(in, 4);
    const int room = ReadLe16(in, 6);
    layout.width = ReadLe16(in, 10);
    layout.height = ReadLe16(in, 12);
    if (layout.count > room || layout.width <= 0 || layout.height <= 0 || layout.width > 256 ||
        layout.height > 256)
        throw menu::EReadError("image list: bad counts or image size");
    // The flags stand at offset 18, after the four bytes of background colour.
    if (!(ReadLe16(in, 18) & kMasked))
        throw menu::EReadError("image list: the images have no masks");

    const Bmp colour = ReadBmp(in, kHeaderSize);
    const Bmp mask = ReadBmp(in, colour.end);
    // The rows needed follow from the count, not from the room. Strips may therefore be taller
    // than needed, but not shorter; the width has to match exactly because it fixes the column of
    // each image.
    const int rows = (layout.count + kImagesPerStripRow - 1) / kImagesPerStripRow;
    for (const Bmp* strip : {&colour, &mask})
        if (strip->width != layout.width * kImagesPerStripRow ||
            strip->height < layout.height * rows)
            throw menu::EReadError("image list: a strip does not hold every image");
    // Equal heights matter because one stripHeight serves to find the rows of both strips.
    if (colour.bits != 32 || mask.bits != 1 || mask.height != colour.height)
        throw menu::EReadError("image list: strips of the wrong depth or size");
    layout.stripHeight = colour.height;
    layout.colourPixels = colour.pixels;
    layout.maskPixels = mask.pixels;
    layout.colourStride = colour.stride();
    layout.maskStride = mask.stride();
    return layout;
}

// `in` must be the very bytes the layout was read from, and `index` is not checked here.
QImage ReadStoredImage(const QByteArray& in, const ImageListLayout& layout, int index)
{
    QImage image(layout.width, layout.height, QImage::Format_ARGB32);
    const int x0 = (index % kImagesPerStripRow) * layout.width;
    const int y0 = (index / kImagesPerStripRow) * layout.height;
    for (int y = 0; y < layout.height; ++y) {
        const int row = layout.stripHeight - 1 - (y0 + y); // bottom-up
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* px = reinterpret_cast<const uchar*>(in.constData() + layout.colourPixels +
                                                        qsizetype(row) * layout.colourStride);
        const auto* bits = reinterpret_cast<const uchar*>(in.constData() + layout.maskPixels +
                                                          qsizetype(row) * layout.maskStride);
        for (int x = 0; x < layout.width; ++x) {
            const int sx = x0 + x;
            const bool transparent = bits[sx / 8] & (0x80 >> (sx % 8));
            // qRgb sets alpha to 255, so the stored fourth byte is ignored and a pixel comes out
            // either opaque or entirely zero.
            line[x] = transparent ? 0u : qRgb(px[sx * 4 + 2], px[sx * 4 + 1], px[sx * 4 + 0]);
        }
    }
    return image;
}

ImageListStream ReadImageListStream(const QByteArray& in)
{
    const ImageListLayout layout = ReadImageListLayout(in);
    ImageListStream list;
    list.width = layout.width;
    list.height = layout.height;
    for (int i = 0; i < layout.count; ++i)
        list.images.push_back(ReadStoredImage(in, layout, i));
    return list;
}

// Just the low 16 bits are kept: 0x12345 is written as 0x2345.
void AppendLe16(QByteArray& out, quint32 value)
{
    char bytes[2];
    qToLittleEndian(static_cast<quint16>(value), bytes);
    out.append(bytes, 2);
}

void AppendLe32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Reading through a byte pointer works at any offset, aligned or not.
quint16 ReadLe16(const QByteArray& in, qsizetype at)
{
    return qFromLittleEndian<quint16>(in.constData() + at);
}

quint32 ReadLe32(const QByteArray& in, qsizetype at)
{
    return qFromLittleEndian<quint32>(in.constData() + at);
}

} // namespace images
