#pragma once

#include <QObject>
#include <chrono>

class QSocketNotifier;

namespace app {

// The end of the user's session reaches a Linux desktop program as SIGTERM or SIGHUP (and an
// interrupt from a terminal as SIGINT): each ends the event loop, and the program exits with 0.
// The signals are turned into a byte on a pipe that the event loop watches, the one piece of
// process-wide state a signal handler needs.
//
// An ending must not wait on the event loop, which may be blocked in a call that never returns
// (a display or a bus that stopped answering) or not be running yet. A signal that comes before
// a SessionEnd watches the pipe ends the process at once; after, it also starts a deadline: if
// the exit sequence has not ended by kEndingDeadline, the process ends there and then. Either
// way the exit code is the one the program would have ended with.
class SessionEnd : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kEndingDeadline{500};

    // Installs the handlers. Call before any thread is started.
    static void installHandlers();
    // The exit code that an ending cut short by the deadline gives: 0, or 1 once start-up failed.
    static void setExitCode(int code);
    // The exit sequence is done: what is left of the process's end (the run time's own, a
    // sanitizer's leak check) may take its time.
    static void cancelDeadline();

    explicit SessionEnd(QObject* parent = nullptr);

signals:
    void ended(int signal);

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace app
