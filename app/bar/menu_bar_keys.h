#pragma once

#include <QObject>

class QMainWindow;

namespace app {

class MenuBar;

// The keys that reach the menu bar from the window:
// - Alt pressed and released alone, and F10, give the bar the keyboard on its first title, or
//   leave it when it has it. Shift+F10, F10 while a menu or a box is open, and Alt held with
//   another key or a mouse button are left alone. A click elsewhere in the window leaves the
//   bar's keyboard mode.
// - While an assistive technology listens to the keyboard, Qt's accessibility bridge holds each
//   key press back and delivers a copy once the listener has let it pass. The original Alt has
//   done its work already, so the copy would undo it: copies of Alt are dropped before they reach
//   the window.
//
// It watches the window's native window, which must exist: every key and click of the window
// reaches it once, before any widget.
class MenuBarKeys : public QObject {
    Q_OBJECT
public:
    MenuBarKeys(QMainWindow& window, MenuBar& bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& window_;
    MenuBar& bar_;
    bool altAlone_ = false; // Alt is down in the window, with nothing else so far
};

} // namespace app
