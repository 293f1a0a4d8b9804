/*
 * Carries termination signals to the event loop as bytes on a pipe, which installHandlers must
 * create before a SessionEnd is constructed.
 */
#include "session_end.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace app {

static int signalPipe[2] = {-1, -1};

static void onSignal(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void SessionEnd::installHandlers()
{
    if (signalPipe[0] >= 0)
        return;
    // Non-blocking at both ends: a full pipe can't stall the handler, and the read loop stops once
    // the pipe is empty.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

SessionEnd::SessionEnd(QObject* parent) : QObject(parent)
{
    if (signalPipe[0] < 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        // Bytes 15 and 1 waiting together give two signals from one activation.
        while (::read(signalPipe[0], &byte, 1) == 1)
            emit ended(byte);
    });
}

} // namespace app
