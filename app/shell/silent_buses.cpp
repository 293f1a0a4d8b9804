#include "app/shell/silent_buses.h"

#include "app/shell/process_wide.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dbus/dbus.h>
#include <memory>
#include <sys/stat.h>
#include <xcb/xcb.h>

namespace app {

namespace {

// What the toolkit is given instead of a bus that did not answer: an address whose connection
// is refused at once, so that it finds no bus there and goes on.
constexpr const char* kNoBus = "unix:path=/dev/null";

// The session bus libdbus would connect to: DBUS_SESSION_BUS_ADDRESS, or else the user's bus in
// the runtime folder. Empty where there is neither (libdbus would then try to launch one, and
// asking it here would launch it too).
std::string sessionBusAddress()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return {};
    const std::string path = std::string(runtime) + "/bus";
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return {};
    return "unix:path=" + path;
}

void reportSilence(const std::string& module, const char* bus, const std::string& address,
                   const char* consequence)
{
    std::fprintf(stderr, "%s: the %s (%s) did not answer within %.1f s: going on %s.\n",
                 module.c_str(), bus, address.c_str(),
                 std::chrono::duration<double>(kBusAnswerTime).count(), consequence);
    std::fflush(stderr);
}

void avoidSilentAccessibilityBus(const std::string& module, const std::string& address)
{
    if (address.empty() || busAnswers(address, kBusAnswerTime))
        return;
    reportSilence(module, "accessibility bus", address, "without accessibility");
    // The variable comes before every other way Qt and GTK have of finding the bus.
    setToolkitEnvironment("AT_SPI_BUS_ADDRESS", kNoBus);
}

// The value of a string property of the X display's root window, or "".
std::string rootWindowProperty(xcb_connection_t* connection, const char* name)
{
    const auto cookie =
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return {};
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> value(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, screen->root, atom->atom, XCB_ATOM_STRING, 0, 1024),
            nullptr),
        &std::free);
    if (!value || value->format != 8)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(value.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(value.get())));
}

} // namespace

bool busAnswers(const std::string& address, std::chrono::milliseconds wait)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + wait;
    // libdbus would otherwise ignore SIGPIPE for the whole process.
    dbus_connection_set_change_sigpipe(false);
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    dbus_error_free(&error);
    if (!connection)
        return true;
    // libdbus's blocking call waits without a limit while the bus has not yet taken the client
    // in: the reply is waited for here, a read at a time, until the deadline.
    DBusMessage* hello = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                      DBUS_INTERFACE_DBUS, "Hello");
    DBusPendingCall* pending = nullptr;
    if (hello &&
        dbus_connection_send_with_reply(connection, hello, &pending,
                                        static_cast<int>(wait.count())) &&
        pending) {
        while (!dbus_pending_call_get_completed(pending)) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 ||
                !dbus_connection_read_write_dispatch(connection, static_cast<int>(left)))
                break;
        }
    }
    // Answered: a reply (or an error) came, or the bus closed the connection.
    const bool answered = (pending && dbus_pending_call_get_completed(pending)) ||
                          !dbus_connection_get_is_connected(connection);
    if (pending) {
        dbus_pending_call_cancel(pending);
        dbus_pending_call_unref(pending);
    }
    if (hello)
        dbus_message_unref(hello);
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return answered;
}

void avoidSilentBuses(const std::string& module)
{
    if (const char* accessibility = std::getenv("AT_SPI_BUS_ADDRESS");
        accessibility && *accessibility) {
        // Qt then finds accessibility through this bus alone.
        avoidSilentAccessibilityBus(module, accessibility);
    }
    const std::string session = sessionBusAddress();
    if (!session.empty() && !busAnswers(session, kBusAnswerTime)) {
        reportSilence(module, "session bus", session, "without it, and so without accessibility");
        setToolkitEnvironment("DBUS_SESSION_BUS_ADDRESS", kNoBus);
    }
}

void avoidSilentDisplayAccessibilityBus(const std::string& module)
{
    if (const char* accessibility = std::getenv("AT_SPI_BUS_ADDRESS");
        accessibility && *accessibility)
        return;
    // As Qt, on its X11 platform only (the offscreen one has an X11 interface too, unconnected).
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    avoidSilentAccessibilityBus(module, rootWindowProperty(x11->connection(), "AT_SPI_BUS"));
}

} // namespace app
