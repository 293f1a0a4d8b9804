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
    // Qt's bridge is the programs' one AT-SPI application. Under Qt's GTK theme (GNOME, XFCE) the
    // GTK that the theme loads would start a bridge of its own too: a second application of the
    // same name and process, with no window, which a tool that takes the first of that name finds
    // empty. GTK's bridge reads this as it starts; the programs show no window of GTK's.
    setToolkitEnvironment("NO_AT_BRIDGE", "1");
}

} // namespace app
