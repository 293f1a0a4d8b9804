#pragma once

#include "image_list_stream.h"
#include "main_menu.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <string>
#include <vector>

class QPainter;

namespace images {

// The menu's image list: equal-sized images with one-bit transparency, drawn as stored when
// enabled and as a two-tone emboss when not. Never rescaled for the screen's density.
class TImageList : public menu::ImageListInfo {
public:
    explicit TImageList(int width = 16, int height = 16) : width_(width), height_(height) {}
    // Takes the stored stream after checking its headers; throws menu::EReadError if it is not
    // one. Each picture is read from the stream when it is first asked for.
    static TImageList FromStream(const QByteArray& stream);

    std::string name; // the component's name in the window definition

    int Count() const override { return static_cast<int>(images_.size()); }
    int Width() const override { return width_; }
    int Height() const override { return height_; }

    const QImage& Image(int index) const; // 0 <= index < Count()
    void Add(const QImage& image);

    // Draws image `index` with its top-left corner at `at`; out of range draws nothing. A
    // disabled image: every opaque pixel that is not white is painted in `highlight` one pixel
    // right of and below its place, then in `shadow` at its place.
    void Draw(QPainter& painter, QPoint at, int index, bool enabled, QColor highlight,
              QColor shadow) const;
    QImage Embossed(int index, QColor highlight, QColor shadow) const;

private:
    int width_;
    int height_;
    QByteArray stream_;
    ImageListLayout layout_;
    mutable std::vector<QImage> images_; // read from the stream on first use
    mutable std::vector<QImage> embossed_; // per index, for the last colours asked
    mutable QRgb embossedColours_[2] = {0, 0};
};

} // namespace images
