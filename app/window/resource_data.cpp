/*
 * Looks up a compiled-in resource by path and returns its bytes, unpacking compressed ones into an
 * array of their own.
 */
#include "app/window/resource_data.h"

#include <QResource>

namespace app {

std::optional<ResourceData> readResource(const QString& path)
{
    const QResource resource(path);
    // A directory is valid too, but has size 0 and null data; size 0 alone does not reject a
    // resource.
    if (!resource.isValid() || (resource.size() == 0 && !resource.data()))
        return std::nullopt;
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return ResourceData{QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                                    static_cast<qsizetype>(resource.size())),
                            true};
    return ResourceData{resource.uncompressedData(), false};
}

} // namespace app
