#pragma once

// For the programs that count a start-up's instructions: quits after a window's first exposure.
// Qt paints and flushes the window while it handles that event, so the quit queued here runs
// after the first frame. Install it as an application event filter.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

class QuitAfterFirstFrame : public QObject {
public:
    explicit QuitAfterFirstFrame(QWidget& window) : window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && !seen_ && window_.windowHandle() &&
            watched == window_.windowHandle() && window_.windowHandle()->isExposed()) {
            seen_ = true;
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget& window_;
    bool seen_ = false;
};
