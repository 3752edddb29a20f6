#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <span>

class QWebEnginePage;
class QWidget;

namespace Orvela {

struct PageWorkBound;

// Ends the renderer of a page that works more than a banner needs
// (shownPageBounds while its view is shown, hiddenPageBounds while the
// strip hides it behind the offline picture): the CPU of the renderer,
// every thread of it, workers included, and the bytes the engine's network
// service reads from its sockets. The page's frames, of any site, run in
// the page's renderer. Its end is reported by the page as any other: the
// strip goes offline.
class HeavyPageGuard : public QObject
{
    Q_OBJECT
public:
    // A child of page, shown in view, watching it for as long as it lives.
    HeavyPageGuard(QWebEnginePage *page, QWidget *view);

private:
    struct Sample {
        qint64 atMs;
        qint64 cpuMs;
        qint64 bytes;
    };

    void check();
    // Whether the work since from (or since the oldest sample after it)
    // passes one of bounds.
    bool past(std::span<const PageWorkBound> bounds, qint64 from) const;

    QWebEnginePage *m_page;
    QPointer<QWidget> m_view;
    QTimer m_timer;
    qint64 m_pid = 0;
    int m_networkThread = 0;
    // The network thread's count at the last look (-1: none yet), and what
    // it read since the first.
    qint64 m_lastRead = -1;
    qint64 m_bytes = 0;
    // -1 while the page is shown; else when it was first seen hidden.
    qint64 m_hiddenSinceMs = -1;
    // The last ten minutes, oldest first.
    std::deque<Sample> m_samples;
};

} // namespace Orvela
