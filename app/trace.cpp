/*
 * Keeps one process-wide sink that callers replace or query; while it is empty, traced lines are
 * dropped.
 */
#include "trace.h"

namespace app {

static TraceSink& sink()
{
    static TraceSink instance;
    return instance;
}

void setTraceSink(TraceSink newSink)
{
    sink() = std::move(newSink);
}

bool traceEnabled()
{
    return static_cast<bool>(sink());
}

void trace(const std::string& line)
{
    if (sink())
        sink()(line);
}

} // namespace app
