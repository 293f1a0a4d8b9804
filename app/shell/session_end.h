#pragma once

#include <QObject>
#include <chrono>

namespace app {

// The end of the user's session reaches a Linux desktop program as SIGTERM or SIGHUP (and an
// interrupt from a terminal as SIGINT): each ends the event loop, and the program exits with 0.
// The handler notes the signal in a process-wide flag, the one piece of state a signal handler
// can reach, and wakes the main thread's event loop, which reads the flag each time before it
// waits. It wakes the loop through the loop's own descriptor (QAbstractEventDispatcher::wakeUp:
// an atomic and a write(2) in Qt's dispatchers on Linux, GLib's as GLib's own signal handler
// does), so the signals cost no descriptor of their own: where descriptors are short, a process
// that opens a window needs no more than a bare Qt window does.
//
// An ending must not wait on the event loop, which may be blocked in a call that never returns
// (a display or a bus that stopped answering) or not be running yet. A signal that comes before
// a SessionEnd watches for it ends the process at once; after, it also starts a deadline: if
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

    // Watches for the signals on the event loop of the application, which must exist. From its
    // destruction on, a signal ends the process at once again.
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

signals:
    void ended(int signal);

private:
    void takeSignal();
};

} // namespace app
