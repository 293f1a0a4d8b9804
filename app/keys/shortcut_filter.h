#pragma once

#include "menu/menu_item.h"

#include <QObject>

namespace menu {
class TMainMenu;
}

class QWidget;

namespace app {

// Offers every key press in the main window to the menu's shortcut rule, after the bar's keys
// (MenuBarKeys, whose filter goes on later and so sees a key first) and before any widget. It
// watches the window's native window (one delivery per press), which must exist, and stays out of
// the way while a menu or a modal box is open.
class ShortcutFilter : public QObject {
    Q_OBJECT
public:
    ShortcutFilter(QWidget& window, menu::TMainMenu& menu);

signals:
    // A key press was offered to the shortcut rule: its code, whether AltGr was held, and
    // whether the rule took it.
    void offered(menu::TShortCut code, bool altGr, bool consumed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    menu::TMainMenu& menu_;
    // Wayland reports AltGr on the key itself only: its state is followed here.
    bool altGrDown_ = false;
    quint32 altGrScanCode_ = 0; // the key that went down as AltGr, when the platform tells
};

} // namespace app
