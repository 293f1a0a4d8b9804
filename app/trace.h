#pragma once

#include <functional>
#include <string>

namespace app {

// What the rules did, for test builds that report it. The shipped programs install no sink and
// stay silent.
using TraceSink = std::function<void(const std::string& line)>;
void SetTraceSink(TraceSink sink);
bool TraceEnabled();
void Trace(const std::string& line);

} // namespace app
