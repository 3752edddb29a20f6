/*
 * Makes a new banner session object for the owner it is given.
 */
#include "window/webengine/webbannerplugin.h"

#include "window/webengine/webbannersession.h"

namespace Orvela {

QObject *WebBannerPlugin::createSession(QObject *owner)
{
    return new WebBannerSessionObject(owner);
}

} // namespace Orvela
