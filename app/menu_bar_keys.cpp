#include "app/menu_bar_keys.h"

#include "app/menu_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QWindow>

namespace app {

MenuBarKeys::MenuBarKeys(QMainWindow& window, MenuBar& bar)
    : QObject(&window), window_(window), bar_(bar)
{
    qApp->installEventFilter(this);
}

bool MenuBarKeys::inWindow(const QObject* watched) const
{
    return watched->isWidgetType() && static_cast<const QWidget*>(watched)->window() == &window_ &&
           !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
}

bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::FocusOut)
        altAlone_ = false;
    // A click elsewhere in the window takes the keyboard from the bar, as a click on its titles
    // takes it to their menus.
    if (type == QEvent::MouseButtonPress && bar_.isKeyboardMode() && inWindow(watched) &&
        watched != &bar_ && !bar_.isAncestorOf(static_cast<QWidget*>(watched)))
        bar_.setActiveAction(nullptr);
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // The window system delivers keys to the window spontaneously; the bridge's copies are not.
    if (watched == window_.windowHandle() && !event->spontaneous() &&
        (key.key() == Qt::Key_Alt || key.key() == Qt::Key_Meta))
        return true;
    // Each key reaches the window's widgets once or more (the focus widget, then up to the
    // window): the first delivery decides.
    if (!inWindow(watched))
        return false;
    if (key.key() == Qt::Key_Alt) {
        if (type == QEvent::KeyPress && !key.isAutoRepeat())
            altAlone_ = (key.modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
        else if (type == QEvent::KeyRelease && altAlone_) {
            altAlone_ = false;
            bar_.toggleKeyboardMode();
        }
        return false;
    }
    if (type == QEvent::KeyPress)
        altAlone_ = false;
    // F10 reaches the window itself, or comes up to it from the bar, which has no use for it.
    if (watched != &window_ || type != QEvent::KeyPress || key.key() != Qt::Key_F10 ||
        (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key.isAutoRepeat())
        return false;
    bar_.toggleKeyboardMode();
    return true;
}

} // namespace app
