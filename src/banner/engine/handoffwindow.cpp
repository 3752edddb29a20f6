#include "banner/engine/handoffwindow.h"

#include "banner/engine/bannerpage.h"

namespace Orvela {

bool HandOffWindow::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // Its first web address is reported, however it is asked for (an
    // address set, a link, a refresh written into it); it goes nowhere.
    if (isMainFrame && !m_asked && isWebAddress(url)) {
        m_asked = true;
        Q_EMIT addressAsked(url);
    }
    return false;
}

} // namespace Orvela
