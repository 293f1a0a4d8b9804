#pragma once

#include <QObject>

class QKeyEvent;
class QWindow;

namespace app {

class MenuBar;

// The keys that reach the menu bar from the window: Alt pressed and released alone and F10 (not
// Shift+F10, not while a box is open), and while the keyboard is on a title its arrows, Enter,
// Space and Escape; and the clicks and the loss of the keyboard that take the keyboard from the
// bar. The rules, as a user meets them, are in docs/behaviour.md ("The menu bar"); F10 and Alt in
// an open menu are MenuNavigation's.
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
    // Whether a focus-out or a click of the window takes the keyboard from the bar.
    bool takesTheKeyboard(const QEvent& event) const;

    QWindow& window_;
    MenuBar& bar_;
    bool altAlone_ = false; // Alt is down in the window, with nothing else so far
};

} // namespace app
