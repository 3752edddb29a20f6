#pragma once

#include "banner/webbannermodule.h"

#include <QObject>

namespace Orvela {

// Root object of the web engine module.
class WebBannerPlugin : public QObject, public WebBannerModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrvelaWebBannerModule_iid)
    Q_INTERFACES(Orvela::WebBannerModule)
public:
    using QObject::QObject;
    QObject *createSession(QObject *owner, const QString &filesFolder) override;
};

} // namespace Orvela
