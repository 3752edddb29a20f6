#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWebEnginePage;

namespace Orvela {

// Ends the renderer of the page watched once the program's own memory has
// grown past programMemoryMiB over the lowest it has been. The engine keeps
// an off-the-record profile's storage (IndexedDB, Cache Storage, Blobs, the
// sandboxed file system, sessionStorage) in the program's process, where
// the renderer's bound does not reach, whichever frame or worker stores it.
// The renderer's end is reported by the page as any other: its strip goes
// offline. What the page stored goes with its renderer (Blobs) or with its
// profile, at the next step; what the engine frees is given back to the
// system, so that the next page starts from where the program was.
class ProgramMemoryGuard : public QObject
{
    Q_OBJECT
public:
    explicit ProgramMemoryGuard(QObject *parent);

    // From now on the page watched, the one page alive: every earlier one
    // is gone or going with its profile.
    void watch(QWebEnginePage *page);

private:
    void check();

    QPointer<QWebEnginePage> m_page;
    // The program's lowest memory seen, and the lowest since the page came.
    qint64 m_lowestKiB;
    qint64 m_pageLowestKiB = 0;
    QElapsedTimer m_sinceTrim;
    QTimer m_timer;
};

} // namespace Orvela
