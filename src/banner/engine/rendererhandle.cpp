#include "banner/engine/rendererhandle.h"

#include "banner/engine/engineworkarounds.h"

#include <QSet>

#include <signal.h>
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

int openHandle(qint64 pid)
{
    return pid > 0 ? int(::syscall(SYS_pidfd_open, pid_t(pid), 0)) : -1;
}

} // namespace

RendererHandle::RendererHandle(qint64 pid, QObject *parent)
    : QObject(parent)
    , m_handle(openHandle(pid))
{
}

RendererHandle::~RendererHandle()
{
    if (m_handle >= 0) {
        stoppedRenderers().remove(m_handle);
        ::close(m_handle);
    }
}

void RendererHandle::stop()
{
    if (!send(SIGSTOP) || !held())
        return;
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
