#include "app/bar/menu_bar_keys.h"

#include "app/bar/menu_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace app {

MenuBarKeys::MenuBarKeys(QWindow& window, MenuBar& bar) : QObject(&bar), window_(window), bar_(bar)
{
    window.installEventFilter(this);
}

bool MenuBarKeys::eventFilter(QObject*, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusOut) {
        altAlone_ = false;
        // A menu of the bar taking the keyboard is no leaving.
        if (bar_.isKeyboardMode() && !QApplication::activePopupWidget() &&
            static_cast<const QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            bar_.leave();
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        altAlone_ = false;
        // A click elsewhere in the window takes the keyboard from the bar, as a click on its
        // titles takes it to their menus.
        const QPoint at =
            window_.mapToGlobal(static_cast<const QMouseEvent*>(event)->position().toPoint());
        if (bar_.isKeyboardMode() && !QApplication::activePopupWidget() &&
            !bar_.rect().contains(bar_.mapFromGlobal(at)))
            bar_.leave();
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
    return titleKey(key);
}

bool MenuBarKeys::titleKey(const QKeyEvent& key)
{
    if (!bar_.focusedTitle() ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    switch (key.key()) {
    case Qt::Key_Left: bar_.moveSelection(-1); return true;
    case Qt::Key_Right: bar_.moveSelection(+1); return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: bar_.open(bar_.activeAction(), true); return true;
    case Qt::Key_Escape: bar_.leave(); return true;
    default: return false;
    }
}

} // namespace app
