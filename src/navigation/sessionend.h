#pragma once

#include <QObject>

class QSocketNotifier;

namespace Orvela {

// The signals that end a session: SIGTERM (the session logging out, a
// service manager), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal
// closed). While an object of this class exists, each of them is caught and
// reported as received() on the event loop instead of ending the process at
// once (unless it was ignored when the program started, as under nohup).
// The handler only write()s the signal's number to a pipe; a
// QSocketNotifier reads it. One object at a time.
class SessionEndSignals : public QObject
{
    Q_OBJECT
public:
    explicit SessionEndSignals(QObject *parent = nullptr);
    ~SessionEndSignals() override;

    // The exit status after a signal: 0 after SIGTERM and SIGHUP, which end
    // the program as Close does; 130 (128 + 2) after SIGINT, as a shell
    // reports a program interrupted by Ctrl+C.
    static int exitStatusAfter(int signalNumber);

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();

    int m_pipe[2] = {-1, -1};
    unsigned m_caught = 0; // bit n: signal n is caught here
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Orvela
