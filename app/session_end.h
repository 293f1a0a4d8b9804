#pragma once

#include <QObject>

class QSocketNotifier;

namespace app {

// The end of the user's session reaches a Linux desktop program as SIGTERM or SIGHUP (and an
// interrupt from a terminal as SIGINT): each ends the event loop, and the program exits with 0.
// The signals are turned into a byte on a pipe that the event loop watches.
class SessionEnd : public QObject {
    Q_OBJECT
public:
    // Blocks nothing; installs the handlers. Call before any thread is started.
    static void installHandlers();
    explicit SessionEnd(QObject* parent = nullptr);

signals:
    void ended(int signal);

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace app
