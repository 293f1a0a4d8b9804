#include "app/bar/menu_bar_keys.h"

#include "app/bar/menu_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QWindow>

namespace app {

MenuBarKeys::MenuBarKeys(QMainWindow& window, MenuBar& bar)
    : QObject(&window), window_(window), bar_(bar)
{
    window.windowHandle()->installEventFilter(this);
}

bool MenuBarKeys::eventFilter(QObject*, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusOut) {
        altAlone_ = false;
        // The window losing the keyboard takes it from the bar; a menu of the bar taking it is
        // no leaving.
        if (bar_.isKeyboardMode() && !QApplication::activePopupWidget() &&
            static_cast<const QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            bar_.setActiveAction(nullptr);
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        altAlone_ = false;
        // A click elsewhere in the window takes the keyboard from the bar, as a click on its
        // titles takes it to their menus.
        const QPoint at = static_cast<const QMouseEvent*>(event)->position().toPoint();
        if (bar_.isKeyboardMode() && !QApplication::activePopupWidget() &&
            !bar_.geometry().contains(
                window_.mapFromGlobal(window_.windowHandle()->mapToGlobal(at))))
            bar_.setActiveAction(nullptr);
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // While a menu or a box is open, keys are theirs.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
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
    if (type != QEvent::KeyPress)
        return false;
    altAlone_ = false;
    if (key.key() == Qt::Key_F10 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        !key.isAutoRepeat()) {
        bar_.toggleKeyboardMode();
        return true;
    }
    return bar_.keyboardKey(key);
}

} // namespace app
