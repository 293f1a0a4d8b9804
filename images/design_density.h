#pragma once

namespace images {

// The density at which sizes are given: the window definition's and the rows' own layout.
inline constexpr int kDesignPixelsPerInch = 96;

// The side of the menus' pictures in device pixels, the list's images and a record's own bitmap
// alike: never scaled with the density.
inline constexpr int kPictureSide = 16;

// value x target / design, rounded to the nearest integer with halves away from zero.
int ScaleForDpi(int value, int targetDpi, int designDpi = kDesignPixelsPerInch);

} // namespace images
