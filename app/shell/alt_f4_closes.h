#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace app {

// Alt+F4 closes the active window, as the window manager's binding does, when the key reaches the
// program instead: an open menu holds the keyboard (the press goes to the menu, which ignores
// it), or no window manager runs. The menus close first; closing the main window ends the program.
// An application-wide event filter.
class AltF4Closes : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The window closed when no window is active.
    void setMainWindow(QWidget* window) { mainWindow_ = window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> mainWindow_;
};

} // namespace app
