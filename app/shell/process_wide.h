#pragma once

// What the programs hold or change for the whole process, and why; everything else is owned by
// an object and told through signals and constructor arguments.
//
// - The environment the toolkit reads before it starts (this file, the one place that changes
//   it): Qt's own DPI scaling off, since the window scales itself from the screen's logical DPI,
//   and GTK's accessibility bridge off, since under Qt's GTK theme it would make the process a
//   second, empty AT-SPI application beside Qt's (prepareToolkitEnvironment); and a bus that
//   does not answer replaced by an address that refuses at once (silent_buses), since Qt and GTK
//   find their buses in the environment.
// - The signal handlers' self-pipe and the ending deadline (session_end): a signal handler can
//   reach nothing but process-wide state.
// - The message handlers that Qt and GLib take as bare functions, with the report they serve
//   (display_failure_report): one report per process.
// - The application object's: the style and palette (desktop_look), the accessibility factory
//   and one event filter, Alt+F4 (alt_f4_closes), which serves every window of the program, the
//   menus and the error box too. The main window's own key and click handling sits on its window.
// - The font thread (font_warm_up), joined before the application object goes.

namespace app {

// Sets `variable` to `value` in the process's environment, for the toolkit to read.
void setToolkitEnvironment(const char* variable, const char* value);

// The environment the programs give the toolkit before the application object exists. Whatever
// builds the window as the programs do (the gallery, the pixel tests) calls it first too.
void prepareToolkitEnvironment();

} // namespace app
