/*
 * Holds equal-sized pictures and does the work on each one only when it is first needed.
 * FromStream checks the headers and leaves empty slots, which Image fills; Draw takes an enabled
 * picture from Image and a disabled one from Embossed, which itself starts from Image. Const
 * methods fill these caches without a lock, so one list must not be drawn from two threads at
 * once.
 */
#include "image_list.h"

#include "image_list_stream.h"

#include <QPainter>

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

const QImage& TImageList::Image(int index) const
{
    QImage& image = images_.at(static_cast<std::size_t>(index));
    // Only the first layout_.count slots have bytes in the stream; pictures from Add come after
    // them. An index outside the list makes at() throw.
    if (image.isNull() && index < layout_.count)
        image = ReadStoredImage(stream_, layout_, index);
    return image;
}

QImage TImageList::Embossed(int index, QColor highlight, QColor shadow) const
{
    // One pair of colours is cached at a time, so a change in either drops every embossed picture.
    if (embossedColours_[0] != highlight.rgba() || embossedColours_[1] != shadow.rgba()) {
        embossed_.clear();
        embossedColours_[0] = highlight.rgba();
        embossedColours_[1] = shadow.rgba();
    }
    // The sizes differ on first use and after an Add; the whole cache then starts again.
    if (embossed_.size() != static_cast<std::size_t>(images_.size()))
        embossed_.assign(static_cast<std::size_t>(images_.size()), QImage());
    QImage& cached = embossed_[static_cast<std::size_t>(index)];
    if (!cached.isNull())
        return cached;

    const QImage& source = Image(index);
    QImage out(width_ + 1, height_ + 1, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    const auto inked = [&source](int x, int y) {
        const QRgb p = source.pixel(x, y);
        return qAlpha(p) != 0 && (p & 0xFFFFFF) != 0xFFFFFF;
    };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (inked(x, y))
                out.setPixel(x + 1, y + 1, highlight.rgba());
    // The shadow must come second to win where the two overlap: with (3,3) and (4,4) both inked,
    // (4,4) is first highlight, then shadow.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (inked(x, y))
                out.setPixel(x, y, shadow.rgba());
    cached = out;
    return cached;
}

void TImageList::Draw(QPainter& painter, QPoint at, int index, bool enabled, QColor highlight,
                      QColor shadow) const
{
    if (index < 0 || index >= Count())
        return;
    painter.drawImage(at, enabled ? Image(index) : Embossed(index, highlight, shadow));
}

} // namespace images
