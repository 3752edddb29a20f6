#pragma once

#include <QElapsedTimer>

namespace Orvela {

// Console messages a page may send in a second. Each one is handed to this
// process, which a page logging without pause outruns: its messages would
// pile up here without bound. A page going past it loses its renderer.
class ConsoleGuard
{
public:
    static constexpr int messagesPerSecond = 500;

    // Counts one message; false once the page has sent too many this second.
    bool admit();

private:
    QElapsedTimer m_window;
    int m_count = 0;
};

} // namespace Orvela
