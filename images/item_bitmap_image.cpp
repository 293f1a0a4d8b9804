/*
 * Decodes a menu record's own bitmap, giving it transparency by colour, and works out the box it
 * is drawn in.
 */
#include "images/item_bitmap_image.h"

#include "images/design_density.h"

namespace images {

QImage DecodeItemBitmap(const menu::ItemBitmap& bitmap)
{
    if (bitmap.empty())
        return {};
    QImage image = QImage::fromData(bitmap.file.data(), static_cast<int>(bitmap.file.size()), "BMP")
                       .convertToFormat(QImage::Format_ARGB32);
    // Bytes that Qt cannot decode stay null through the conversion, so one test after it is
    // enough.
    if (image.isNull())
        return {};
    // The bottom-left pixel names the transparent colour, and pixels of that colour are cleared
    // wherever they lie, inside the picture too. Alpha is forced on both sides so that colour
    // alone is compared.
    const QRgb transparent = image.pixel(0, image.height() - 1) | 0xFF000000;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000) == transparent)
                line[x] = 0;
    }
    return image;
}

QSize ItemBitmapBox(QSize picture, int checkGlyph)
{
    // The sides are judged separately: with a glyph of 13, a 10 by 20 picture gets a box of 10 by
    // 16.
    return {picture.width() < checkGlyph ? picture.width() : kPictureSide,
            picture.height() < checkGlyph ? picture.height() : kPictureSide};
}

} // namespace images
