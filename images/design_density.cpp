#include "images/design_density.h"

#include <cstdint>

namespace images {

int ScaleForDpi(int value, int targetDpi, int designDpi)
{
    if (designDpi <= 0 || targetDpi == designDpi)
        return value;
    // Integer arithmetic so that 1171.5 rounds to 1172 and -16.5 to -17 exactly.
    const std::int64_t product = static_cast<std::int64_t>(value) * targetDpi;
    const std::int64_t rounded = product >= 0 ? (2 * product + designDpi) / (2 * designDpi)
                                              : -((2 * -product + designDpi) / (2 * designDpi));
    return static_cast<int>(rounded);
}

} // namespace images
