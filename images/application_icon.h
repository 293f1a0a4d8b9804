#pragma once

#include <QByteArray>
#include <QIcon>

namespace images {

// The window icon from a stored icon group (an .ico file): its images of 32 bits per pixel, each
// with its alpha channel and one-bit mask. A null icon when the group holds no such image or is
// not an icon group. Images stored as PNG (the 256-pixel one) are left out: decoding that one
// takes longer than building the whole menu, so the programs add it after their first frame.
QIcon IconFromIconGroup(const QByteArray& group);

// `icon` with the group's images that are stored as PNG files added; unchanged when there are
// none or they cannot be read.
QIcon WithPngImagesOfIconGroup(QIcon icon, const QByteArray& group);

} // namespace images
