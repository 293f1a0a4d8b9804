#include "app/shell/session_end.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace app {

namespace {

int signalPipe[2] = {-1, -1};
timer_t deadline = {};
bool haveDeadline = false;
volatile std::sig_atomic_t deadlineStarted = 0;
volatile std::sig_atomic_t exitCode = 0;
volatile std::sig_atomic_t loopWatches = 0;

void onDeadline(int)
{
    std::_Exit(exitCode);
}

void onSignal(int signal)
{
    // Before the event loop watches the pipe, nothing has been built that needs taking down.
    if (!loopWatches)
        std::_Exit(exitCode);
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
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
    if (signalPipe[0] >= 0)
        return;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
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
    if (signalPipe[0] < 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    loopWatches = 1;
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(signalPipe[0], &byte, 1) == 1)
            emit ended(byte);
    });
}

} // namespace app
