#include "trace.h"

namespace app {

static TraceSink& sink()
{
    static TraceSink instance;
    return instance;
}

void SetTraceSink(TraceSink newSink)
{
    sink() = std::move(newSink);
}

bool TraceEnabled()
{
    return static_cast<bool>(sink());
}

void Trace(const std::string& line)
{
    if (sink())
        sink()(line);
}

} // namespace app
