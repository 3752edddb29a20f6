/*
 * Counts messages in one-second windows, each opened by a message.
 */
#include "banner/engine/consoleguard.h"

namespace Orvela {

bool ConsoleGuard::admit()
{
    if (!m_window.isValid() || m_window.hasExpired(1000)) {
        m_window.start();
        m_count = 0;
    }
    // Message 500 passes, 501 fails.
    return ++m_count <= messagesPerSecond;
}

} // namespace Orvela
