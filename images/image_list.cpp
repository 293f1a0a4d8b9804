/*
 * Keeps menu pictures and decodes stored ones lazily: FromStream checks the layout and leaves null
 * slots, which Image fills from the kept stream bytes.
 */
#include "images/image_list.h"

#include "images/image_list_stream.h"

namespace images {

TImageList TImageList::FromStream(const QByteArray& stream)
{
    const ImageListLayout layout = ReadImageListLayout(stream);
    TImageList list(layout.width, layout.height);
    list.stream_ = stream;
    list.layout_ = layout;
    list.images_.resize(static_cast<std::size_t>(layout.count));
    return list;
}

void TImageList::Add(const QImage& image)
{
    images_.push_back(image.convertToFormat(QImage::Format_ARGB32));
}

// An index outside the list makes `at` throw. The reference points into the vector, so a later Add
// can leave it dangling.
const QImage& TImageList::Image(int index) const
{
    QImage& image = images_.at(static_cast<std::size_t>(index));
    // Slots from layout_.count upward came from Add and have no stored picture to read.
    if (image.isNull() && index < layout_.count)
        image = ReadStoredImage(stream_, layout_, index);
    return image;
}

QImage Embossed(const QImage& image, QColor highlight, QColor shadow)
{
    QImage out(image.width() + 1, image.height() + 1, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    const auto inked = [&image](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return qAlpha(p) != 0 && (p & 0xFFFFFF) != 0xFFFFFF;
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(x, y))
                out.setPixel(x + 1, y + 1, highlight.rgba());
    // The shadow needs its own pass after the highlight: where the two overlap, the shadow has to
    // win.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(x, y))
                out.setPixel(x, y, shadow.rgba());
    return out;
}

} // namespace images
