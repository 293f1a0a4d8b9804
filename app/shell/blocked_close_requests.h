#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <xcb/xcb.h>

class QCoreApplication;
class QWidget;

namespace app {

// Qt drops a close request (WM_DELETE_WINDOW) for a window that a modal box blocks, before any
// widget sees it. The main window's close ends the application whatever is open, so the request
// is taken here and the window closed as if the box were not there. Only on X11.
class BlockedCloseRequests : public QAbstractNativeEventFilter {
public:
    // Installs the filter for the window's requests; nothing when the platform is not X11.
    void install(QCoreApplication& application, QWidget& window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;

private:
    xcb_intern_atom_cookie_t intern(const char* name) const;
    xcb_atom_t reply(xcb_intern_atom_cookie_t cookie) const;
    void resolveAtoms();

    QPointer<QWidget> window_;
    xcb_connection_t* connection_ = nullptr;
    xcb_intern_atom_cookie_t protocolsCookie_{};
    xcb_intern_atom_cookie_t deleteWindowCookie_{};
    bool resolved_ = false;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
};

} // namespace app
