#pragma once

#include <QUrl>

namespace Orvela {

// http and https, the only schemes a banner may load or hand on.
bool isWebAddress(const QUrl &url);

// Where the banner's top frame may go: on the makers' host (the host and port
// of the address the strip started with) and nowhere else.
class TopFramePolicy
{
public:
    // The strip's one navigation starts at home.
    void start(const QUrl &home) { m_home = home; }
    bool onMakersHost(const QUrl &url) const;

private:
    QUrl m_home;
};

} // namespace Orvela
