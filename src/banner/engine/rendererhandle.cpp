#include "banner/engine/rendererhandle.h"

#include "banner/engine/engineworkarounds.h"

#include <QSet>

#include <cstring>

#include <cerrno>

#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Orvela {
namespace {

// The process handles of the renderers stopped and not yet ended.
QSet<int> &stoppedRenderers()
{
    static QSet<int> handles;
    return handles;
}

bool sendBy(int handle, int signal)
{
    return ::syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0) == 0;
}

void endAllStoppedAtExit()
{
    RendererHandle::endAllStopped();
}

// The stopped renderers' watcher: a process of its own, forked at the first
// stop, that is given a handle of each renderer before it is stopped and
// told when it is ended, and ends those it holds once this process is gone
// (its end of the socket then reads nothing). A stopped renderer would
// otherwise outlive a program killed between the stop and the end: nothing
// it waits for ever comes.
constexpr int mostWatched = 256;

struct Watched {
    qint64 pid = 0;
    int handle = -1;
};

// One message: pid > 0 with its handle, now held; pid < 0, -pid ended.
qint64 receive(int socket, int &handle)
{
    qint64 pid = 0;
    iovec data{&pid, sizeof pid};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t size;
    while ((size = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    const cmsghdr *header = size > 0 ? CMSG_FIRSTHDR(&message) : nullptr;
    handle = -1;
    if (header && header->cmsg_type == SCM_RIGHTS)
        std::memcpy(&handle, CMSG_DATA(header), sizeof handle);
    return size == sizeof pid ? pid : 0;
}

// The watcher's life. Only system calls: the fork copied one thread of many.
[[noreturn]] void watch(int socket)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGPIPE})
        ::sigaction(signal, &ignore, nullptr);
    ::syscall(SYS_close_range, 0u, unsigned(socket) - 1, 0u);
    ::syscall(SYS_close_range, unsigned(socket) + 1, ~0u, 0u);
    Watched watched[mostWatched];
    int count = 0;
    int handle = -1;
    while (const qint64 pid = receive(socket, handle)) {
        for (int i = 0; pid < 0 && i < count; ++i)
            if (watched[i].pid == -pid) {
                ::close(watched[i].handle);
                watched[i] = watched[--count];
            }
        if (pid > 0 && handle >= 0 && count < mostWatched)
            watched[count++] = {pid, handle};
        else if (handle >= 0)
            ::close(handle);
    }
    for (int i = 0; i < count; ++i)
        sendBy(watched[i].handle, SIGKILL);
    ::_exit(0);
}

int startWatcher()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return -1;
    // No fork handlers: they may take locks another thread holds.
    const pid_t child = ::_Fork();
    if (child == 0)
        watch(ends[1]);
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return -1;
    }
    return ends[0];
}

// Tells the watcher of pid, held by handle, or of its end (handle -1).
void tellWatcher(qint64 pid, int handle)
{
    static const int socket = startWatcher();
    if (socket < 0)
        return;
    iovec data{&pid, sizeof pid};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    if (handle >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &handle, sizeof handle);
    } else {
        pid = -pid;
    }
    ::sendmsg(socket, &message, MSG_NOSIGNAL);
}

int openHandle(qint64 pid)
{
    return pid > 0 ? int(::syscall(SYS_pidfd_open, pid_t(pid), 0)) : -1;
}

} // namespace

RendererHandle::RendererHandle(qint64 pid, QObject *parent)
    : QObject(parent)
    , m_pid(pid)
    , m_handle(openHandle(pid))
{
}

RendererHandle::~RendererHandle()
{
    if (m_handle >= 0) {
        if (stoppedRenderers().remove(m_handle))
            tellWatcher(m_pid, -1);
        ::close(m_handle);
    }
}

void RendererHandle::stop()
{
    if (!held())
        return;
    // The watcher holds it before it is stopped.
    tellWatcher(m_pid, m_handle);
    if (!send(SIGSTOP)) {
        tellWatcher(m_pid, -1);
        return;
    }
    // Registered once the list exists, so that the hook runs before the
    // list is destroyed at exit.
    static const bool registered = (stoppedRenderers(), runAtExit(endAllStoppedAtExit), true);
    Q_UNUSED(registered);
    stoppedRenderers().insert(m_handle);
}

void RendererHandle::end()
{
    send(SIGKILL);
}

void RendererHandle::end(qint64 pid)
{
    RendererHandle(pid, nullptr).end();
}

void RendererHandle::endAllStopped()
{
    for (const int handle : std::as_const(stoppedRenderers()))
        sendBy(handle, SIGKILL);
}

bool RendererHandle::send(int signal) const
{
    return held() && sendBy(m_handle, signal);
}

} // namespace Orvela
