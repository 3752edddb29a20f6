/*
 * Tells whether an address is on the web and shares host and port with the home given to start().
 */
#include "banner/engine/topframepolicy.h"

namespace Orvela {
namespace {

// The port of url, -1 for its scheme's own.
int portOf(const QUrl &url)
{
    const int port = url.port();
    // Port 80 on http becomes -1, to match an address naming no port; 443 on http stays 443.
    if ((port == 80 && url.scheme() == u"http") || (port == 443 && url.scheme() == u"https"))
        return -1;
    return port;
}

} // namespace

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https");
}

bool TopFramePolicy::onMakersHost(const QUrl &url) const
{
    // Until start() gives a home, nothing matches.
    return isWebAddress(url) && !m_home.isEmpty() && url.host() == m_home.host()
           && portOf(url) == portOf(m_home);
}

} // namespace Orvela
