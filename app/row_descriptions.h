#pragma once

#include "menu_row_style.h"

#include <QImage>
#include <unordered_map>

namespace menu {
class TMainMenu;
class TMenuItem;
struct ItemBitmap;
} // namespace menu

namespace images {
class TImageList;
}

namespace app {

// Describes a record's row for the row style: what it shows, and whether the system draws its
// picture. The records' bitmaps are decoded once, when a row first needs them.
class RowDescriptions {
public:
    // `images`: the image list bound to the menu, if any.
    RowDescriptions(const menu::TMainMenu& model, const images::TImageList* images);

    images::RowDescription describe(menu::TMenuItem& item) const;

private:
    const QImage& bitmapOf(const menu::TMenuItem& item) const;

    const menu::TMainMenu& model_;
    const images::TImageList* images_;
    mutable std::unordered_map<const menu::ItemBitmap*, QImage> bitmaps_;
};

} // namespace app
