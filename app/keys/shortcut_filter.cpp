#include "app/keys/shortcut_filter.h"

#include "app/keys/shortcut_keys.h"
#include "menu/main_menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace app {

ShortcutFilter::ShortcutFilter(QWidget& window, menu::TMainMenu& menu)
    : QObject(&window), window_(window), menu_(menu)
{
    window.windowHandle()->installEventFilter(this);
}

bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != window_.windowHandle())
        return false;
    if (type == QEvent::FocusOut || type == QEvent::WindowDeactivate) {
        altGrDown_ = false; // its release goes to another window
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() == Qt::Key_AltGr) {
        altGrDown_ = type == QEvent::KeyPress;
        altGrScanCode_ = altGrDown_ ? key.nativeScanCode() : 0;
        return false;
    }
    // When the layout changes while AltGr is held, the same key comes up as another one (right
    // Alt on us): its release ends AltGr all the same.
    if (type == QEvent::KeyRelease && altGrDown_ && altGrScanCode_ != 0 &&
        key.nativeScanCode() == altGrScanCode_) {
        altGrDown_ = false;
        return false;
    }
    if (type != QEvent::KeyPress || QApplication::activePopupWidget() ||
        QApplication::activeModalWidget())
        return false;

    const menu::TShortCut code = shortCutFromKeyEvent(key);
    if (code == 0)
        return false;
    const bool altGr = altGrDown_ || altGrInKeyEvent(key);
    const bool consumed = menu_.HandleShortCut(code, altGr);
    emit offered(code, altGr, consumed);
    return consumed;
}

} // namespace app
