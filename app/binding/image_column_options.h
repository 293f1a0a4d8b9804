#pragma once

#include <QIcon>
#include <unordered_map>
#include <vector>

class QStyleOptionMenuItem;

namespace menu {
class TMenuItem;
struct ItemBitmap;
} // namespace menu

namespace images {
class TImageList;
}

namespace app {

// Puts what a record's row shows in its image column into the row's style option, by the picture
// rules (images::ImageColumnOf): the list's cell or the record's own bitmap as the icon, a check or
// radio mark as the check type. The icons are made once, when a row first shows them.
class ImageColumnOptions {
public:
    // `images`: the image list bound to the menu, if any.
    explicit ImageColumnOptions(const images::TImageList* images);

    void fill(QStyleOptionMenuItem& option, const menu::TMenuItem& item) const;

private:
    const QIcon& listIcon(int index) const;
    const QIcon& bitmapIcon(const menu::TMenuItem& item) const;

    const images::TImageList* images_;
    mutable std::vector<QIcon> listIcons_;
    mutable std::unordered_map<const menu::ItemBitmap*, QIcon> bitmaps_;
};

} // namespace app
