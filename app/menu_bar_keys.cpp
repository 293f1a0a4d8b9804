#include "app/menu_bar_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QWindow>
#include <utility>

namespace app {

MenuBarKeys::MenuBarKeys(QMainWindow& window) : QObject(&window), window_(window)
{
    qApp->installEventFilter(this);
}

bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // The window system delivers keys to the window spontaneously; the bridge's copies are not.
    if (watched == window_.windowHandle() && !event->spontaneous() &&
        (key.key() == Qt::Key_Alt || key.key() == Qt::Key_Meta))
        return true;
    // F10 reaches the main window itself, or comes up to it from the bar, which has no use for it:
    // one delivery of each press, after the bridge's hold.
    if (watched != &window_ || type != QEvent::KeyPress || key.key() != Qt::Key_F10 ||
        (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key.isAutoRepeat() ||
        QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    toggleKeyboardMode();
    return true;
}

void MenuBarKeys::toggleKeyboardMode()
{
    // What a press and release of Alt brings the bar: its shortcut check, the press, the release.
    for (const auto& [type, modifiers] :
         {std::pair{QEvent::ShortcutOverride, Qt::AltModifier},
          std::pair{QEvent::KeyPress, Qt::AltModifier},
          std::pair{QEvent::KeyRelease, Qt::NoModifier}}) {
        QKeyEvent alt(type, Qt::Key_Alt, modifiers);
        QCoreApplication::sendEvent(&window_, &alt);
    }
}

} // namespace app
