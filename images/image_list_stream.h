#pragma once

#include "images/design_density.h"

#include <QByteArray>
#include <QImage>
#include <QList>

namespace images {

// The stored form of an image list: a 28-byte header (magic "IL", version 0x0101, image count,
// room, growth step, image size, no background colour, masked, no overlays), then every image in
// one 32-bit BMP strip four images wide, image i at column i mod 4 and row i div 4 from the top,
// then the masks as a one-bit BMP strip of the same layout (a set bit is a transparent pixel).
// Masked pixels are stored black; the fourth byte of every pixel is zero.
struct ImageListStream {
    int width = kPictureSide;
    int height = kPictureSide;
    QList<QImage> images; // ARGB32, alpha 0 (transparent) or 255 only
};

// Where the pictures of a stream lie, once its headers are read and checked.
struct ImageListLayout {
    int width = 0;
    int height = 0;
    int count = 0;
    int stripHeight = 0;
    qsizetype colourPixels = 0; // offsets of the strips' bottom rows
    qsizetype maskPixels = 0;
    int colourStride = 0;
    int maskStride = 0;
};

QByteArray WriteImageListStream(const ImageListStream& list, int room);
// Throws menu::EReadError when the bytes are not such a stream or are cut short.
ImageListLayout ReadImageListLayout(const QByteArray& bytes);
// Image `index` (0 <= index < count) of a stream whose layout was read from the same bytes.
QImage ReadStoredImage(const QByteArray& bytes, const ImageListLayout& layout, int index);
// The layout and every image at once.
ImageListStream ReadImageListStream(const QByteArray& bytes);

inline constexpr int kImagesPerStripRow = 4;

// Little-endian numbers, as the stored formats (image list, BMP, icon) write them. The readers
// take an offset the caller has checked against the array's size.
void AppendLe16(QByteArray& out, quint32 value);
void AppendLe32(QByteArray& out, quint32 value);
quint16 ReadLe16(const QByteArray& in, qsizetype at);
quint32 ReadLe32(const QByteArray& in, qsizetype at);

} // namespace images
