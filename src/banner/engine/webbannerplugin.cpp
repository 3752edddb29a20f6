/*
 * Makes the engine's session on request, as a QObject child that owner deletes.
 */
#include "banner/engine/webbannerplugin.h"

#include "banner/engine/webbannersession.h"

namespace Orvela {

QObject *WebBannerPlugin::createSession(QObject *owner, const QString &filesFolder)
{
    return new WebBannerSessionObject(owner, filesFolder);
}

} // namespace Orvela
