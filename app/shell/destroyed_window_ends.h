#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <xcb/xcb.h>

class QCoreApplication;
class QWidget;

namespace app {

// On X11 another client can destroy the main window outright (XDestroyWindow, as `xdotool
// windowclose` or a killing window manager does): no close request comes, and Qt, which drops the
// window's DestroyNotify, would leave the program running with nothing to show. The notification
// is taken here and the window closed as a close request closes it, so the program ends with 0.
// (Qt's own calls on the vanished window on the way out draw X errors, which Qt 6.4 logs only
// at its debug level.) Only on X11.
class DestroyedWindowEnds : public QAbstractNativeEventFilter {
public:
    // Installs the filter for the window; nothing when the platform is not X11.
    void install(QCoreApplication& application, QWidget& window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;

private:
    QPointer<QWidget> window_;
};

} // namespace app
