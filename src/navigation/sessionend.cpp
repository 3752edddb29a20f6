/*
 * Carries a signal from its handler into the Qt event loop through a pipe, one byte per signal.
 * The constructor opens the pipe before it installs the handler, and the destructor resets the
 * signals before it closes the pipe, so that the handler has a descriptor to write to. readPipe()
 * turns the bytes back into received().
 */
#include "navigation/sessionend.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace Orvela {
namespace {

constexpr std::array<int, 3> sessionEndSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end, for the handler, which can reach nothing else;
// set while a SessionEndSignals exists.
volatile sig_atomic_t signalPipe = -1;

extern "C" void onSessionEndSignal(int signalNumber)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Non-blocking: with the pipe full, the signal is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe, &byte, 1);
    errno = savedErrno;
}

struct sigaction handlerAction()
{
    struct sigaction action = {};
    action.sa_handler = onSessionEndSignal;
    sigemptyset(&action.sa_mask);
    // Lets interrupted system calls resume, where the system supports it, instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    return action;
}

} // namespace

SessionEndSignals::SessionEndSignals(QObject *parent)
    : QObject(parent)
{
    // Without a pipe no handler is installed, and the signals keep the effect they had.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    signalPipe = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionEndSignals::readPipe);
    // A signal ignored by whoever started the program (nohup) stays ignored.
    const struct sigaction action = handlerAction();
    for (int signalNumber : sessionEndSignals) {
        struct sigaction previous = {};
        if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(signalNumber, &action, nullptr) == 0)
            m_caught |= 1u << signalNumber;
    }
}

SessionEndSignals::~SessionEndSignals()
{
    if (m_pipe[1] < 0)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : sessionEndSignals)
        if (m_caught & (1u << signalNumber))
            ::sigaction(signalNumber, &action, nullptr);
    signalPipe = -1;
    delete m_notifier;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

int SessionEndSignals::exitStatusAfter(int signalNumber)
{
    return signalNumber == SIGINT ? 128 + SIGINT : 0;
}

void SessionEndSignals::readPipe()
{
    unsigned char byte = 0;
    // Several signals may wait behind one wake-up, so the pipe is drained; once it is empty, the
    // non-blocking read returns -1 and ends the loop.
    while (::read(m_pipe[0], &byte, 1) == 1)
        Q_EMIT received(byte);
}

} // namespace Orvela
