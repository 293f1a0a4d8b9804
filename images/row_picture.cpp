/*
 * Decides by priority, the first matching case winning: a valid list image, then a mark or the
 * row's own bitmap, else nothing.
 */
#include "images/row_picture.h"

namespace images {

RowPicture PictureOf(bool listBound, int listCount, int imageIndex, bool checked, bool radio,
                     bool hasBitmap)
{
    const RowPicture mark = radio ? RowPicture::RadioMark : RowPicture::CheckMark;
    if (listBound && imageIndex >= 0 && imageIndex < listCount)
        return RowPicture::ListImage;
    // A checked row that has a bitmap passes on to show the bitmap instead.
    if (listBound && checked && !hasBitmap)
        return mark;
    if (hasBitmap)
        return RowPicture::Bitmap;
    return checked ? mark : RowPicture::None;
}

} // namespace images
