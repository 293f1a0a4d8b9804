/*
 * Reads the dimensions, colour depth and header form of a BMP file held in memory, and throws
 * EReadError when the headers or the pixel range do not hold up. The pixels themselves are not
 * decoded.
 */
#include "menu/bmp_info.h"

#include "menu/errors.h"

#include <cstdlib>
#include <limits>

namespace menu {

namespace {

// Builds the value from its highest byte down, so 36 00 00 00 gives 54. It checks no bounds;
// callers must.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | b[at + static_cast<std::size_t>(i)];
    return value;
}

} // namespace

BmpInfo ReadBmpInfo(const std::vector<std::uint8_t>& file)
{
    constexpr std::size_t kFileHeader = 14;
    // These 26 bytes cover every field read before the header form is known.
    if (file.size() < kFileHeader + 12 || file[0] != 'B' || file[1] != 'M')
        throw EReadError("not a BMP file");
    const std::uint32_t pixelsAt = le(file, 10, 4);
    const std::uint32_t headerSize = le(file, kFileHeader, 4);
    BmpInfo info;
    if (headerSize == 12) {
        info.coreHeader = true;
        info.width = static_cast<int>(le(file, kFileHeader + 4, 2));
        info.height = static_cast<int>(le(file, kFileHeader + 6, 2));
        info.bitsPerPixel = static_cast<int>(le(file, kFileHeader + 10, 2));
    } else if (headerSize >= 40 && file.size() >= kFileHeader + headerSize) {
        info.width = static_cast<std::int32_t>(le(file, kFileHeader + 4, 4));
        // Negative for top-down rows; the most negative value has no positive counterpart.
        const auto height = static_cast<std::int32_t>(le(file, kFileHeader + 8, 4));
        if (height == std::numeric_limits<std::int32_t>::min())
            throw EReadError("a BMP file of an unlikely size");
        info.height = std::abs(height);
        info.bitsPerPixel = static_cast<int>(le(file, kFileHeader + 14, 2));
    } else {
        throw EReadError("a BMP file with an unknown header");
    }
    if (info.width < 0 || info.width > 4096 || info.height > 4096)
        throw EReadError("a BMP file of an unlikely size");
    // Bytes in a row, rounded up to 32 bits: 10 pixels of 1 bit take 4.
    const std::uint64_t stride =
        ((static_cast<std::uint64_t>(info.width) * info.bitsPerPixel + 31) / 32) * 4;
    // A zero depth would make the stride 0 and let a file without pixels pass. The sum is done in
    // 64 bits, so a large offset cannot wrap.
    if (info.bitsPerPixel == 0 ||
        pixelsAt + stride * static_cast<std::uint64_t>(info.height) > file.size())
        throw EReadError("a BMP file whose pixels are cut short");
    return info;
}

} // namespace menu
