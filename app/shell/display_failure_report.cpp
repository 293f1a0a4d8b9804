#include "app/shell/display_failure_report.h"

#include "app/shell/error_text.h"

#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glib.h>
#include <mutex>

namespace app {

namespace {

// The report's state, which its message handlers reach: process-wide, as they are.
struct ProcessWideReport {
    QtMessageHandler previous = nullptr;
    std::string module;
    std::string platform; // empty until the display is open
};
ProcessWideReport report;

} // namespace

DisplayFailureReport::DisplayFailureReport(const std::string& module)
{
    report.module = module;
    report.platform.clear();
    report.previous = qInstallMessageHandler(&DisplayFailureReport::handle);
    // GTK logs through GLib's structured log, whose writer can be set once per process; it
    // passes on all but the loss, and everything once no report is in force.
    static const bool writerSet = [] {
        g_log_set_writer_func(
            [](GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
                const char* domain = nullptr;
                const char* message = nullptr;
                for (gsize i = 0; i < count; ++i) {
                    if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0 && fields[i].length < 0)
                        domain = static_cast<const char*>(fields[i].value);
                    else if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].length < 0)
                        message = static_cast<const char*>(fields[i].value);
                }
                if (isGdkLoss(domain, message))
                    failLost();
                return g_log_writer_default(level, fields, count, data);
            },
            nullptr, nullptr);
        return true;
    }();
    (void)writerSet;
}

DisplayFailureReport::~DisplayFailureReport()
{
    report.platform.clear();
    qInstallMessageHandler(report.previous);
}

void DisplayFailureReport::displayOpened()
{
    report.platform = QGuiApplication::platformName().toStdString();
}

void DisplayFailureReport::handle(QtMsgType type, const QMessageLogContext& context,
                                  const QString& message)
{
    if (report.platform.empty() && type == QtFatalMsg)
        fail(noDisplayText(report.module, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                           std::getenv("QT_QPA_PLATFORM")));
    // Qt 6.4's words for a connection that broke: "The X11 connection broke (error 1). Did the
    // X11 server die?", "The Wayland connection broke. Did the Wayland compositor die?" and "The
    // Wayland connection experienced a fatal error: ...".
    if (!report.platform.empty() &&
        (message.startsWith(QLatin1String("The X11 connection broke")) ||
         message.startsWith(QLatin1String("The Wayland connection "))))
        failLost();
    if (report.previous)
        report.previous(type, context, message);
}

bool DisplayFailureReport::isGdkLoss(const char* domain, const char* message)
{
    // GTK 3's words before it ends the process: "Error reading events from display: ...",
    // "Error ... dispatching to Wayland display.", and on X11 "... lost its connection to the
    // display ..." or "...: Fatal IO error ... on X server ...".
    return !report.platform.empty() && domain && std::strcmp(domain, "Gdk") == 0 && message &&
           (std::strstr(message, "reading events from display") ||
            std::strstr(message, "dispatching to Wayland display") ||
            std::strstr(message, "lost its connection to the display") ||
            std::strstr(message, "Fatal IO error"));
}

void DisplayFailureReport::failLost()
{
    fail(displayLostText(report.module, report.platform, std::getenv("DISPLAY"),
                         std::getenv("WAYLAND_DISPLAY")));
}

void DisplayFailureReport::fail(const std::string& text)
{
    // Qt and GDK may each find the loss, on threads of their own: the first says it and ends
    // the process, and any other waits here for that end, which must not cut the line off.
    static std::mutex ending;
    ending.lock();
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(nullptr);
    // Nothing is left to save, and Qt's own ending would run on a connection that is gone.
    std::_Exit(1);
}

} // namespace app
