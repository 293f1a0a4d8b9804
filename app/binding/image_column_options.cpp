/*
 * Fills a row's style option from its record: the picture rules choose what the image column
 * shows, and fill turns that choice into an icon, a check type or both. The two icon helpers
 * convert an image when a row first needs it and keep it in a mutable cache, so a const fill on a
 * later paint only looks it up.
 */
#include "app/binding/image_column_options.h"

#include "images/image_column.h"
#include "images/image_list.h"
#include "images/item_bitmap_image.h"
#include "menu/menu_item.h"

#include <QStyleOptionMenuItem>

namespace app {

ImageColumnOptions::ImageColumnOptions(const images::TImageList* images) : images_(images) {}

void ImageColumnOptions::fill(QStyleOptionMenuItem& option, const menu::TMenuItem& item) const
{
    // HasBitmap is asked first because bitmapIcon dereferences the record's bitmap. One that does
    // not decode gives a null icon, and the rules are then told there is none.
    const bool bitmap = item.HasBitmap() && !bitmapIcon(item).isNull();
    const images::ImageColumn picture =
        images::ImageColumnOf(images_ != nullptr, images_ ? images_->Count() : 0, item.ImageIndex(),
                              item.Checked(), item.RadioItem(), bitmap);
    const auto mark =
        item.RadioItem() ? QStyleOptionMenuItem::Exclusive : QStyleOptionMenuItem::NonExclusive;
    option.checked = item.Checked();
    // The style is told of a mark only where the row shows one: Fusion would draw an empty box.
    option.checkType = QStyleOptionMenuItem::NotCheckable;
    switch (picture) {
    case images::ImageColumn::None: break;
    case images::ImageColumn::ListImage:
        option.icon = listIcon(item.ImageIndex());
        if (item.Checked())
            option.checkType = mark; // the picture on a sunken box
        break;
    case images::ImageColumn::CheckMark:
    case images::ImageColumn::RadioMark: option.checkType = mark; break;
    case images::ImageColumn::Bitmap: option.icon = bitmapIcon(item); break;
    }
}

const QIcon& ImageColumnOptions::listIcon(int index) const
{
    if (listIcons_.empty())
        listIcons_.resize(static_cast<std::size_t>(images_->Count()));
    QIcon& icon = listIcons_[static_cast<std::size_t>(index)];
    // A null icon marks a cell not converted yet: asking for index 2 first fills the third slot
    // alone.
    if (icon.isNull())
        icon = QIcon(QPixmap::fromImage(images_->Image(index)));
    return icon;
}

const QIcon& ImageColumnOptions::bitmapIcon(const menu::TMenuItem& item) const
{
    const menu::ItemBitmap* bitmap = item.Bitmap().get();
    auto it = bitmaps_.find(bitmap);
    if (it == bitmaps_.end()) {
        QIcon icon;
        if (const QImage image = images::DecodeItemBitmap(*bitmap); !image.isNull()) {
            const QPixmap pixmap = QPixmap::fromImage(image);
            icon.addPixmap(pixmap);
            // Its own form when disabled: a record's bitmap is drawn as it is.
            icon.addPixmap(pixmap, QIcon::Disabled);
        }
        // A failed decode is kept too, as a null icon, so it is not tried again at each paint.
        it = bitmaps_.emplace(bitmap, icon).first;
    }
    return it->second;
}

} // namespace app
