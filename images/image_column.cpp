/*
 * Chooses a row's picture by falling through tests in order of priority: a checked row with index
 * 5 in a list of 5 images, without a bitmap, gets its mark.
 */
#include "images/image_column.h"

namespace images {

ImageColumn ImageColumnOf(bool listBound, int listCount, int imageIndex, bool checked, bool radio,
                          bool hasBitmap)
{
    const ImageColumn mark = radio ? ImageColumn::RadioMark : ImageColumn::CheckMark;
    if (listBound && imageIndex >= 0 && imageIndex < listCount)
        return ImageColumn::ListImage;
    if (listBound && checked && !hasBitmap)
        return mark;
    if (hasBitmap)
        return ImageColumn::Bitmap;
    return checked ? mark : ImageColumn::None;
}

} // namespace images
