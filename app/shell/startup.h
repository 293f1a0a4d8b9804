#pragma once

#include <functional>

namespace app {

class TApplication;

// The start-up sequence shared by both programs: the application object, the main window from
// the definition resource, the event loop, the exit. Returns the process's exit code.
// `beforeRun`, for test builds only, sees the application once the window exists.
int runBench(const char* argv0, const std::function<void(TApplication&)>& beforeRun = {});

} // namespace app
