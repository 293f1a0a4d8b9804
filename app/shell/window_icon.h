#pragma once

#include <QByteArray>
#include <QObject>

class QWidget;

namespace app {

// The application icon of the stored icon group: its small images at once, for the window's
// first frame, and the 256-pixel image, whose decoding costs more than the whole menu, right
// after that frame, once the display server has drawn it.
class WindowIcon : public QObject {
    Q_OBJECT
public:
    // Gives the application the group's small images.
    explicit WindowIcon(QObject* parent);

    // Adds the large image once `window` has shown its first frame.
    void completeAfterFirstFrame(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void complete();

    QByteArray group_;
    QWidget* window_ = nullptr;
};

} // namespace app
