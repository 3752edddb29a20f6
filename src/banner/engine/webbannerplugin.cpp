#include "banner/engine/webbannerplugin.h"

#include "banner/engine/webbannersession.h"

namespace Orvela {

QObject *WebBannerPlugin::createSession(QObject *owner)
{
    return new WebBannerSessionObject(owner);
}

} // namespace Orvela
