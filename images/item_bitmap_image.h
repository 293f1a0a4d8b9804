#pragma once

#include "menu/menu_item.h"

#include <QImage>

namespace images {

// A record's own picture, decoded, with the colour of its bottom-left pixel made transparent
// (pixels of exactly that colour only). Null for an empty bitmap.
QImage DecodeItemBitmap(const menu::ItemBitmap& bitmap);

// The box a record's picture is stretched into: 16 x 16, or the picture's own width or height
// where it is narrower or lower than the check-mark glyph.
QSize ItemBitmapBox(QSize picture, int checkGlyph);

} // namespace images
