#include "app/shell/process_wide.h"

#include <cstdlib>

namespace app {

void setToolkitEnvironment(const char* variable, const char* value)
{
    ::setenv(variable, value, 1);
}

void prepareToolkitEnvironment()
{
    // The window scales itself from the screen's logical DPI; Qt must not scale it again.
    setToolkitEnvironment("QT_ENABLE_HIGHDPI_SCALING", "0");
}

} // namespace app
