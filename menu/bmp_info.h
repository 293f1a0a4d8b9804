#pragma once

#include <cstdint>
#include <vector>

namespace menu {

struct BmpInfo {
    int width = 0;
    int height = 0; // positive whether the rows are stored bottom-up or top-down
    int bitsPerPixel = 0;
    bool coreHeader = false; // the 12-byte header of the oldest form
};

// Reads the headers of a BMP file (BITMAPCOREHEADER or BITMAPINFOHEADER and later). Throws
// EReadError when the bytes are not a BMP file whose pixels lie within them.
BmpInfo ReadBmpInfo(const std::vector<std::uint8_t>& file);

} // namespace menu
