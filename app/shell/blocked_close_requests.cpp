/*
 * Watches the raw X events for a close request to one window and, while a modal widget is active,
 * closes that window itself. install() sends the atom queries and registers the filter; the first
 * client message collects the replies, and later ones are compared with the stored atoms. Whatever
 * does not match goes on to Qt.
 */
#include "app/shell/blocked_close_requests.h"

#include <QApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>

namespace app {

void BlockedCloseRequests::install(QCoreApplication& application, QWidget& window)
{
    window_ = &window;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return; // not on X: nothing to take
    connection_ = x11->connection();
    // Asked now, answered when the first client message comes: no round trip at start-up.
    protocolsCookie_ = intern("WM_PROTOCOLS");
    deleteWindowCookie_ = intern("WM_DELETE_WINDOW");
    application.installNativeEventFilter(this);
}

bool BlockedCloseRequests::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event that a client sent, so it is masked off: 0xa1 becomes 0x21, which
    // is 33, XCB_CLIENT_MESSAGE.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    resolveAtoms();
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (protocols_ == XCB_ATOM_NONE || client->format != 32 || client->type != protocols_ ||
        client->data.data32[0] != deleteWindow_)
        return false;
    if (!window_ || !QApplication::activeModalWidget() || client->window != window_->winId())
        return false; // Qt delivers it itself
    // Out of the X event's handling: the close runs the window's close procedure.
    QMetaObject::invokeMethod(window_, &QWidget::close, Qt::QueuedConnection);
    return true;
}

xcb_intern_atom_cookie_t BlockedCloseRequests::intern(const char* name) const
{
    return xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name);
}

xcb_atom_t BlockedCloseRequests::reply(xcb_intern_atom_cookie_t cookie) const
{
    xcb_intern_atom_reply_t* answer = xcb_intern_atom_reply(connection_, cookie, nullptr);
    const xcb_atom_t atom = answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
    // The caller owns the reply, and free accepts the null of a failed query.
    std::free(answer);
    return atom;
}

void BlockedCloseRequests::resolveAtoms()
{
    if (resolved_)
        return;
    // A cookie yields its reply once, so a failed query is not repeated either.
    resolved_ = true;
    protocols_ = reply(protocolsCookie_);
    deleteWindow_ = reply(deleteWindowCookie_);
}

} // namespace app
