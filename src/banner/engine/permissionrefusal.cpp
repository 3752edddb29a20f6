#include "banner/engine/permissionrefusal.h"

#include <QFile>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

// Runs in the page's own world, before any script of the page, in every
// frame: it takes out of the page's objects what it must never use.
QWebEngineScript refusalScript()
{
    QFile file(u":/orvela/scripts/refusals.js"_s);
    QWebEngineScript script;
    script.setName(u"refusals"_s);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    if (file.open(QIODevice::ReadOnly))
        script.setSourceCode(u"(function () {\n"_s + QString::fromUtf8(file.readAll()) + u"})();"_s);
    return script;
}

} // namespace

PermissionRefusal::PermissionRefusal(QWebEnginePage *page)
    : QObject(page)
{
    page->scripts().insert(refusalScript());
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
            [page](const QUrl &origin, QWebEnginePage::Feature feature) {
                page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(page, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(page, &QWebEnginePage::quotaRequested, this,
            [](QWebEngineQuotaRequest request) { request.reject(); });
    connect(page, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(page, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

} // namespace Orvela
