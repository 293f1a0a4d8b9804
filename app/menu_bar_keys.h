#pragma once

#include <QObject>

class QMainWindow;

namespace app {

// Keyboard access to the menu bar beyond Qt's own:
// - F10 highlights the first title of the bar, as Alt does; a second F10 leaves it (Escape too,
//   as for Alt). Shift+F10, and F10 while a menu or a box is open, are left alone.
// - While an assistive technology listens to the keyboard, Qt's accessibility bridge holds each
//   key press back and delivers a copy once the listener has let it pass. The bar acts on the
//   original Alt already, so the copy would toggle its keyboard mode back off: copies of Alt are
//   dropped before they reach the bar.
class MenuBarKeys : public QObject {
    Q_OBJECT
public:
    explicit MenuBarKeys(QMainWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enters the bar's keyboard mode, or leaves it, as a press and release of Alt does.
    void toggleKeyboardMode();

    QMainWindow& window_;
};

} // namespace app
