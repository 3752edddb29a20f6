#include "banner/engine/handoffwindow.h"

#include "banner/engine/bannerpage.h"

#include <QAuthenticator>

namespace Orvela {

HandOffWindow::HandOffWindow(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    setAudioMuted(true);
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [](const QUrl &, QAuthenticator *authenticator) { *authenticator = QAuthenticator(); });
}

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

QWebEnginePage *HandOffWindow::createWindow(WebWindowType)
{
    return nullptr;
}

void HandOffWindow::javaScriptAlert(const QUrl &, const QString &) {}

bool HandOffWindow::javaScriptConfirm(const QUrl &, const QString &)
{
    return false;
}

bool HandOffWindow::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

void HandOffWindow::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                             const QString &)
{
}

QStringList HandOffWindow::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    return {};
}

} // namespace Orvela
