#pragma once

#include <QString>

namespace app {

// The start-up sequence shared by both programs: the application object, the main window from
// the definition resource, the event loop, the exit. Returns the process's exit code.
int RunBench(const char* argv0, const QString& definitionResource);

inline const QString kDefinitionResource = QStringLiteral(":/TFORM32");

} // namespace app
