#pragma once

#include <QObject>

class QKeyEvent;
class QWindow;

namespace app {

class MenuBar;

// The keys that reach the menu bar from the window, and the clicks that take the keyboard from
// it. This is where the bar's F10 and Alt rules stand; docs/behaviour.md tells them as a user
// meets them.
// - Alt pressed and released alone, and F10, give the bar the keyboard on its first title, or
//   leave it when it has it. Shift+F10, F10 while a box is open, and Alt held with another key
//   or a mouse button are left alone; F10 and Alt in an open menu are the menu's navigation's
//   (MenuNavigation).
// - While the keyboard is on a title, Left and Right select the next title, Down, Up, Enter and
//   Space open its menu on its first row, and Escape leaves the bar.
// - A click elsewhere in the window, or the window losing the keyboard, leaves the bar's keyboard
//   mode.
// - While an assistive technology listens to the keyboard, Qt's accessibility bridge (an
//   application event filter, which sees every key before this one) holds each key back and posts
//   a copy to the window once the listener has let it pass. The copy is the only delivery that
//   reaches the window: it counts as the key, spontaneous or not.
//
// It watches the window's native window, where every key and click of the window arrives once,
// before any widget.
class MenuBarKeys : public QObject {
    Q_OBJECT
public:
    MenuBarKeys(QWindow& window, MenuBar& bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool titleKey(const QKeyEvent& key);

    QWindow& window_;
    MenuBar& bar_;
    bool altAlone_ = false; // Alt is down in the window, with nothing else so far
};

} // namespace app
