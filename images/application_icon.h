#pragma once

#include <QByteArray>
#include <QIcon>

namespace images {

// The window icon from a stored icon group (an .ico file): its images of 32 bits per pixel, each
// with its alpha channel and one-bit mask. Images stored as PNG (the 256-pixel one) are left out:
// window managers ask for title-bar and taskbar sizes, and decoding that image would cost more
// than the whole menu at start-up; the desktop's launcher takes it from the installed icon theme.
// A null icon when the group holds no such image or is not an icon group.
QIcon IconFromIconGroup(const QByteArray& group);

} // namespace images
