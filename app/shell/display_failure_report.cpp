#include "app/shell/display_failure_report.h"

#include "app/shell/error_text.h"

#include <QGuiApplication>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glib.h>
#include <mutex>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

namespace app {

namespace {

// The report's state, which its message handlers reach: process-wide, as they are.
struct ProcessWideReport {
    QtMessageHandler previous = nullptr;
    bool inForce = false;
    std::string module;
    std::string platform;           // empty until the display is open
    bool descriptorsRanOut = false; // a message said so
};
ProcessWideReport report;

// Whether a message tells of a descriptor the process could not have: in the words of the C
// library (strerror), as Qt and GLib pass them on, in the process's language.
bool saysOutOfDescriptors(const char* message)
{
    return message &&
           (std::strstr(message, g_strerror(EMFILE)) || std::strstr(message, g_strerror(ENFILE)));
}

// Whether the process can open no descriptor at all now.
bool noDescriptorLeft()
{
    const int probe = ::eventfd(0, EFD_CLOEXEC);
    if (probe < 0)
        return errno == EMFILE || errno == ENFILE;
    ::close(probe);
    return false;
}

std::optional<std::uint64_t> descriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return limit.rlim_cur;
}

} // namespace

DisplayFailureReport::DisplayFailureReport(const std::string& module)
{
    report.module = module;
    report.platform.clear();
    report.descriptorsRanOut = false;
    report.inForce = true;
    report.previous = qInstallMessageHandler(&DisplayFailureReport::handle);
    // GTK logs through GLib's structured log, whose writer can be set once per process; it
    // passes on all but the loss and the descriptors' running out, and everything once no report
    // is in force.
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
                // GLib ends the process when it cannot make a main context's wake-up descriptor
                // ("Creating pipes for GWakeup: Too many open files"), as a thread of Qt's starts;
                // GDK's connection may break for want of one ("Fatal IO error 24 (Too many open
                // files)"), which is no lost display either.
                const bool gdkLoss = isGdkLoss(domain, message);
                if (report.inForce && ((level & G_LOG_LEVEL_ERROR) || gdkLoss) &&
                    saysOutOfDescriptors(message))
                    failOutOfDescriptors();
                if (gdkLoss)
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
    report.inForce = false;
    report.platform.clear();
    qInstallMessageHandler(report.previous);
}

void DisplayFailureReport::displayOpened()
{
    report.platform = QGuiApplication::platformName().toStdString();
}

void DisplayFailureReport::windowToBeShown()
{
    // The display's connection and Qt's threads, started with the application object, are what
    // a bare window holds at rest. Showing the window takes one more at least: on X11 the server
    // hands over the window's image as a descriptor, and where there is no room for it libxcb
    // breaks the connection or waits for ever.
    if (noDescriptorLeft())
        failOutOfDescriptors();
}

void DisplayFailureReport::handle(QtMsgType type, const QMessageLogContext& context,
                                  const QString& message)
{
    const QByteArray text = message.toLocal8Bit();
    // Qt goes on without a plugin it could not open ("...: cannot open: Too many open files"),
    // and may fail for want of it later.
    if (saysOutOfDescriptors(text.constData()))
        report.descriptorsRanOut = true;
    if (report.platform.empty() && type == QtFatalMsg) {
        if (report.descriptorsRanOut || noDescriptorLeft())
            failOutOfDescriptors();
        fail(noDisplayText(report.module, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                           std::getenv("QT_QPA_PLATFORM")));
    }
    // Qt 6.4's words for a connection that broke: "The X11 connection broke (error 1). Did the
    // X11 server die?", "The Wayland connection broke. Did the Wayland compositor die?" and "The
    // Wayland connection experienced a fatal error: ...". Error 7 (Xlib's "code 7") is libxcb's
    // XCB_CONN_CLOSED_FDPASSING_FAILED: the server handed over a descriptor (a window's image)
    // that the process had no room for. The display is there; the descriptors ran out.
    if (!report.platform.empty() &&
        (message.startsWith(QLatin1String("The X11 connection broke (error 7)")) ||
         message.startsWith(QLatin1String("The X11 connection broke: Error during FD passing"))))
        failOutOfDescriptors();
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

void DisplayFailureReport::failOutOfDescriptors()
{
    fail(outOfDescriptorsText(report.module, descriptorLimit()));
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
