/*
 * Turns an Alt+F4 press seen by the application-wide filter into a queued close of one window, and
 * swallows the key.
 */
#include "app/shell/alt_f4_closes.h"

#include "app/shell/close_popups.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace app {

bool AltF4Closes::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The keypad bit is ignored, but another modifier, as in Alt+Shift+F4, lets the key pass.
    if (key->key() != Qt::Key_F4 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return false;
    closePopups();
    QWidget* window = QApplication::activeWindow();
    if (!window)
        window = mainWindow_;
    if (window)
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    return true;
}

} // namespace app
