#pragma once

namespace images {

enum class ImageColumn { None, ListImage, CheckMark, RadioMark, Bitmap };

// What a drop-down row shows in its image column, by the first rule that applies: a list image
// (on the checked background when checked); with a list, the toolkit's mark for a checked row
// without a bitmap; the record's own bitmap (never with a mark); otherwise the mark if checked.
ImageColumn ImageColumnOf(bool listBound, int listCount, int imageIndex, bool checked, bool radio,
                          bool hasBitmap);

} // namespace images
