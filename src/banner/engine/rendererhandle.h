#pragma once

#include <QObject>

namespace Orvela {

// A renderer process of the engine, held by a process handle (a pidfd) from
// the moment it is opened, while its page still holds the process, until the
// process is ended, so that no signal can reach another process that took
// its number meanwhile. The renderers are not children of this process (the
// engine's zygote forks them): their number alone is never signalled.
class RendererHandle : public QObject
{
    Q_OBJECT
public:
    RendererHandle(qint64 pid, QObject *parent);
    ~RendererHandle() override;

    // Whether the process is held by a handle. Without one (a kernel before
    // 5.3, or a process already gone) nothing is sent to it.
    bool held() const { return m_handle >= 0; }

    // Stopped, the process runs nothing, draws nothing and sends nothing
    // until it is ended: by end(), or, where this process dies first, by a
    // watcher process of its own that holds the handles of those stopped.
    void stop();
    void end();
    // Ends pid, the renderer its page holds now, through a handle of its own.
    static void end(qint64 pid);

    // Ends the processes stopped and not ended. Also run at exit, for a
    // program that ends by exit() (Qt's X platform does so when its
    // connection breaks): a stopped process would never notice it gone.
    static void endAllStopped();

private:
    bool send(int signal) const;

    qint64 m_pid;
    int m_handle;
};

} // namespace Orvela
