#pragma once

#include <QtGlobal>
#include <string>

namespace app {

// What the program says when it has no display, in its own words on one line of standard error,
// and the exit code 1: no box can be shown then.
// - No display could be opened at start: Qt ends the start with a fatal message (an abort).
// - The display was lost later (the X server or the Wayland compositor ended, or broke the
//   connection): Qt says so in its words and ends the process, or GDK does, which has a
//   connection of its own under Qt's GTK theme (the theme Qt takes on GNOME).
// - The process ran out of file descriptors (ulimit -n): GLib ends it when a thread's main
//   context gets no wake-up descriptor, libxcb breaks the X connection when the server hands
//   over a descriptor there is no room for, and Qt, short of a plugin, finds no platform. None of
//   these is a lost display. When the window is to be shown at least one descriptor must be
//   left for it, or the program says so and ends.
// In force from construction to destruction; construct it before the application object. Qt and
// GLib take their message handlers as bare functions, so what they need (the program's name, the
// platform once the display is open) is process-wide, in display_failure_report.cpp: one report
// per process.
class DisplayFailureReport {
public:
    // `module`: the program's file name, which starts each line it writes.
    explicit DisplayFailureReport(const std::string& module);
    ~DisplayFailureReport();
    DisplayFailureReport(const DisplayFailureReport&) = delete;
    DisplayFailureReport& operator=(const DisplayFailureReport&) = delete;

    // The application object exists: its display was opened, on the platform Qt chose.
    void displayOpened();
    // The main window is about to be shown: ends the process, in its words, when no descriptor
    // is left for it.
    void windowToBeShown();

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static bool isGdkLoss(const char* domain, const char* message);
    [[noreturn]] static void failLost();
    [[noreturn]] static void failOutOfDescriptors();
    [[noreturn]] static void fail(const std::string& text);
};

} // namespace app
