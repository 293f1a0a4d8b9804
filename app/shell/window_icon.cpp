#include "app/shell/window_icon.h"

#include "app/window/resource_data.h"
#include "images/application_icon.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QWidget>
#include <QWindow>

namespace app {

WindowIcon::WindowIcon(QObject* parent) : QObject(parent)
{
    // Without the group Qt's default icon stays.
    if (const auto group = readResource(QStringLiteral(":/MAINICON.ico")))
        group_ = group->bytes;
    const QIcon icon = images::IconFromIconGroup(group_);
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
}

void WindowIcon::completeAfterFirstFrame(QWidget& window)
{
    if (group_.isEmpty())
        return;
    window_ = &window;
    window.winId(); // the native window, where the exposure comes
    window.windowHandle()->installEventFilter(this);
}

bool WindowIcon::eventFilter(QObject* watched, QEvent* event)
{
    // Qt paints and flushes the window while it handles its first exposure: what is queued here
    // comes after that frame.
    if (event->type() == QEvent::Expose && window_ && watched == window_->windowHandle() &&
        window_->windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        window_ = nullptr;
        QMetaObject::invokeMethod(this, &WindowIcon::complete, Qt::QueuedConnection);
    }
    return false;
}

void WindowIcon::complete()
{
    // The frame is written, not yet drawn: the server draws it while this waits for the round
    // trip. On a busy or one-core machine the decoding would otherwise hold the frame back.
    QGuiApplication::sync();
    QApplication::setWindowIcon(
        images::WithPngImagesOfIconGroup(QApplication::windowIcon(), group_));
}

} // namespace app
