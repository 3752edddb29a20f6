#pragma once

#include <QObject>

namespace Orvela {

// A renderer process of the engine, held by a process handle from the moment
// its page is stopped until the process is ended, so that no signal can reach
// another process that took its number meanwhile. A child of the page's view.
class RendererHandle : public QObject
{
    Q_OBJECT
public:
    RendererHandle(qint64 pid, QObject *parent);
    ~RendererHandle() override;

    // Whether the process is held by a handle. Without one (a kernel before
    // 5.3) a signal goes by number, while the page still holds the process.
    bool held() const { return m_handle >= 0; }

    // Stopped, the process runs nothing, draws nothing and sends nothing
    // until it is ended.
    void stop();
    void end();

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
