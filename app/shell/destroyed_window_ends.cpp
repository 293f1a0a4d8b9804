#include "app/shell/destroyed_window_ends.h"

#include <QApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

namespace app {

void DestroyedWindowEnds::install(QCoreApplication& application, QWidget& window)
{
    window_ = &window;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return; // not on X: nothing to take
    application.installNativeEventFilter(this);
}

bool DestroyedWindowEnds::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY || !window_)
        return false;
    const auto* notify = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
    // The window's own structure notification; Qt's own destruction of it comes only once the
    // window no longer has it as its native window.
    if (notify->window != notify->event || notify->window != window_->internalWinId())
        return false;
    // Out of the X event's handling: the close runs the window's close procedure.
    QMetaObject::invokeMethod(window_, &QWidget::close, Qt::QueuedConnection);
    return true;
}

} // namespace app
