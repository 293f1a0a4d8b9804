#include "app/shell/session_end.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

namespace app {

namespace {

// What the handlers reach: lock-free atomics, which a signal handler may use.
std::atomic<QAbstractEventDispatcher*> watchingLoop{nullptr};
std::atomic<int> pendingSignal{0};
static_assert(std::atomic<QAbstractEventDispatcher*>::is_always_lock_free &&
              std::atomic<int>::is_always_lock_free);
timer_t deadline = {};
bool handlersInstalled = false;
bool haveDeadline = false;
volatile std::sig_atomic_t deadlineStarted = 0;
volatile std::sig_atomic_t exitCode = 0;

void onDeadline(int)
{
    std::_Exit(exitCode);
}

void onSignal(int signal)
{
    // Before the event loop watches, nothing has been built that needs taking down.
    QAbstractEventDispatcher* loop = watchingLoop.load();
    if (!loop)
        std::_Exit(exitCode);
    const int saved = errno;
    pendingSignal.store(signal);
    loop->wakeUp();
    if (haveDeadline && !deadlineStarted) {
        deadlineStarted = 1;
        struct itimerspec when = {};
        const auto wait = std::chrono::nanoseconds(SessionEnd::kEndingDeadline);
        when.it_value.tv_sec = static_cast<time_t>(wait.count() / 1'000'000'000);
        when.it_value.tv_nsec = static_cast<long>(wait.count() % 1'000'000'000);
        ::timer_settime(deadline, 0, &when, nullptr);
    }
    errno = saved;
}

} // namespace

void SessionEnd::installHandlers()
{
    if (handlersInstalled)
        return;
    handlersInstalled = true;
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = onDeadline;
    ::sigaction(SIGALRM, &action, nullptr);
    struct sigevent expiry = {};
    expiry.sigev_notify = SIGEV_SIGNAL;
    expiry.sigev_signo = SIGALRM;
    haveDeadline = ::timer_create(CLOCK_MONOTONIC, &expiry, &deadline) == 0;
    action.sa_handler = onSignal;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

void SessionEnd::setExitCode(int code)
{
    exitCode = code;
}

void SessionEnd::cancelDeadline()
{
    if (!haveDeadline)
        return;
    deadlineStarted = 1; // a later signal starts none
    struct itimerspec never = {};
    ::timer_settime(deadline, 0, &never, nullptr);
}

SessionEnd::SessionEnd(QObject* parent) : QObject(parent)
{
    if (!handlersInstalled)
        return;
    QAbstractEventDispatcher* loop = QCoreApplication::eventDispatcher();
    if (!loop)
        return;
    // Every loop of the main thread, nested ones too, says so before it waits; a signal that
    // comes after that wakes the wait.
    connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &SessionEnd::takeSignal);
    watchingLoop.store(loop);
}

SessionEnd::~SessionEnd()
{
    watchingLoop.store(nullptr);
}

void SessionEnd::takeSignal()
{
    if (const int signal = pendingSignal.exchange(0))
        emit ended(signal);
}

} // namespace app
