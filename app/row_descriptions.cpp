/*
 * Translates the model's shown row into the row style's description, adding picture details just
 * for owner-drawn rows.
 */
#include "row_descriptions.h"

#include "item_bitmap_image.h"
#include "main_menu.h"

namespace app {

RowDescriptions::RowDescriptions(const menu::TMainMenu& model, const images::TImageList* images)
    : model_(model), images_(images)
{
}

images::RowDescription RowDescriptions::describe(menu::TMenuItem& item) const
{
    const menu::ShownRow shown = model_.RowOf(item);
    images::RowDescription row;
    row.separator = shown.kind == menu::RowKind::Separator;
    row.checked = shown.checked;
    row.radio = shown.radio;
    row.enabled = shown.enabled;
    row.caption = QString::fromStdString(shown.caption);
    row.shortCut = QString::fromStdString(shown.shortCut.value_or(std::string()));
    row.ownerDrawn = shown.ownerDrawn;
    // The picture fields keep their defaults here, so such a row never causes a bitmap to be
    // decoded.
    if (!row.ownerDrawn)
        return row;
    row.wholeRow = images_ != nullptr;
    row.images = images_;
    row.imageIndex = item.ImageIndex();
    // bitmapOf dereferences the item's bitmap unchecked, so this test must come first.
    if (item.HasBitmap())
        row.bitmap = bitmapOf(item);
    return row;
}

const QImage& RowDescriptions::bitmapOf(const menu::TMenuItem& item) const
{
    const menu::ItemBitmap* bitmap = item.Bitmap().get();
    // Keyed by the bitmap's address: items sharing one bitmap share one decoded image. References
    // into an unordered_map survive later insertions.
    auto it = bitmaps_.find(bitmap);
    if (it == bitmaps_.end())
        it = bitmaps_.emplace(bitmap, images::DecodeItemBitmap(*bitmap)).first;
    return it->second;
}

} // namespace app
