/*
 * Turns the window's own key, click and focus-out events into calls on the bar. The filter first
 * leaves the bar if the keyboard goes elsewhere, then lets open popups and modal boxes keep their
 * keys, and only then looks at Alt, F10 and the keys of a focused title. Between events it
 * remembers just whether Alt is still alone.
 */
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
    if (type == QEvent::FocusOut || type == QEvent::MouseButtonPress) {
        altAlone_ = false;
        if (bar_.isKeyboardMode() && !QApplication::activePopupWidget() && takesTheKeyboard(*event))
            bar_.leave();
        // The event goes on even when it made the bar leave, so a click still does its work in the
        // window.
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // While a menu or a box is open, keys are theirs.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() == Qt::Key_Alt) {
        // Auto-repeats of a held Alt must not set the flag again after another key has cleared it.
        // Shift+Alt leaves it false.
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
    // With Alt+F, the F clears the flag here, so Alt's release toggles nothing.
    altAlone_ = false;
    // A held F10 would otherwise switch the bar on and off with each repeat.
    if (key.key() == Qt::Key_F10 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        !key.isAutoRepeat()) {
        bar_.toggleKeyboardMode();
        return true;
    }
    return titleKey(key);
}

bool MenuBarKeys::takesTheKeyboard(const QEvent& event) const
{
    // The window losing the keyboard, but not to a menu of the bar.
    if (event.type() == QEvent::FocusOut)
        return static_cast<const QFocusEvent&>(event).reason() != Qt::PopupFocusReason;
    // A click elsewhere in the window, as a click on the bar's titles takes the keyboard to their
    // menus.
    const QPoint at =
        window_.mapToGlobal(static_cast<const QMouseEvent&>(event).position().toPoint());
    return !bar_.rect().contains(bar_.mapFromGlobal(at));
}

bool MenuBarKeys::titleKey(const QKeyEvent& key)
{
    // Shift is not in the mask, so Shift+Left moves as Left does.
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
