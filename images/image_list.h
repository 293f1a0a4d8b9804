#pragma once

#include "images/design_density.h"
#include "images/image_list_stream.h"
#include "menu/main_menu.h"

#include <QColor>
#include <QImage>
#include <string>
#include <vector>

namespace images {

// The menu's image list: equal-sized images with one-bit transparency, drawn as stored when
// enabled and as a two-tone emboss (Embossed) when not. Never rescaled for the screen's density.
class TImageList : public menu::ImageListInfo {
public:
    explicit TImageList(int width = kPictureSide, int height = kPictureSide) : width_(width), height_(height) {}
    // Takes the stored stream after checking its headers; throws menu::EReadError if it is not
    // one. Each picture is read from the stream when it is first asked for.
    static TImageList FromStream(const QByteArray& stream);

    std::string name; // the component's name in the window definition

    int Count() const override { return static_cast<int>(images_.size()); }
    int Width() const override { return width_; }
    int Height() const override { return height_; }

    const QImage& Image(int index) const; // 0 <= index < Count()
    void Add(const QImage& image);

private:
    int width_;
    int height_;
    QByteArray stream_;
    ImageListLayout layout_;
    mutable std::vector<QImage> images_; // read from the stream on first use
};

// A disabled image: every opaque pixel that is not white is painted in `highlight` one pixel
// right of and below its place, then in `shadow` at its place. One pixel wider and higher.
QImage Embossed(const QImage& image, QColor highlight, QColor shadow);

} // namespace images
