#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace app {

// The bytes of a resource compiled into the program, or nullopt if it has none of that name.
// Resources stored uncompressed (the programs store theirs so) are not copied: the array refers
// to the program's own memory, which lasts as long as the program (`isStatic`).
struct ResourceData {
    QByteArray bytes;
    bool isStatic = false;
};

std::optional<ResourceData> readResource(const QString& path);

} // namespace app
