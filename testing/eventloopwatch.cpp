/*
 * Measures how long a zero-timer waits for its turn in a running event loop, with one timer
 * pending at a time.
 */
#include "eventloopwatch.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace KeyTesting {

void watchEventLoop(int ms, const std::function<void(qint64 waitedNs)> &turn)
{
    QEventLoop loop;
    QObject context;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer posted;
    std::function<void()> post = [&] {
        posted.start();
        QTimer::singleShot(0, &context, [&] {
            turn(posted.nsecsElapsed());
            // The next timer is posted after turn returns, so time spent in turn is not counted as
            // waiting. Even with ms at 0, turn is called once.
            if (clock.elapsed() >= ms)
                loop.quit();
            else
                post();
        });
    };
    post();
    loop.exec();
}

} // namespace KeyTesting
