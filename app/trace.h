#pragma once

#include <functional>
#include <string>

namespace app {

// What the rules did, for test builds that report it. The shipped programs install no sink and
// stay silent.
using TraceSink = std::function<void(const std::string& line)>;
void setTraceSink(TraceSink sink);
bool traceEnabled();
void trace(const std::string& line);

} // namespace app
