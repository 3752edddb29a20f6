#include "banner/engine/bannerpage.h"

#include "banner/engine/handoff.h"
#include "banner/engine/linkwalk.h"
#include "banner/engine/rendererhandle.h"
#include "banner/engine/stripinput.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScriptCollection>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

// Where a frame shows the engine's own page for a failed navigation.
constexpr auto errorPageScheme = "chrome-error"_L1;

} // namespace

BannerPage::BannerPage(QWebEngineProfile *profile, WebBannerEvents events, QObject *parent)
    : SilentPage(profile, parent)
    , m_events(std::move(events))
    , m_action(new ActionHandOff(this, m_events.openLink))
    , m_links(new LinkWalk(this))
{
    m_scripts.install(scripts());
    // A renderer that dies (killed, crashed, out of memory) leaves nothing
    // to show: the strip goes offline.
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            [this](RenderProcessTerminationStatus, int) {
                m_rendererGone = true;
                m_events.navigateError();
            });
    connect(this, &QWebEnginePage::loadingChanged, this, &BannerPage::onLoadingChanged);
    connect(this, &QWebEnginePage::newWindowRequested, m_action, &ActionHandOff::newWindowRequested);
}

void BannerPage::start(const QUrl &address)
{
    m_topFrame.start(address);
    m_topEnded = false;
    load(address);
}

void BannerPage::watchUserInput(QWidget *view)
{
    new StripInput(view, m_action, m_links);
}

void BannerPage::endRenderer()
{
    // The engine has no call that ends a renderer. Its process is forked by
    // the engine's zygote, not by this one; its end is reported like any
    // other.
    if (m_rendererGone)
        return;
    m_rendererGone = true;
    RendererHandle::end(renderProcessPid());
    m_events.navigateError();
}

void BannerPage::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    // Status 400 and up, refused, unreachable and empty answers come as a
    // failed load; the engine's error page that follows is no document.
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_topEnded = true;
        // The engine does not ask before the top frame goes to about:blank:
        // such a move is not refused but fails.
        if (info.isErrorPage() || !m_topFrame.onMakersHost(info.url()))
            endRenderer();
        else
            m_events.documentComplete();
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // An error answer's body would go on running behind the offline
        // picture: the page ends with its renderer.
        m_topEnded = true;
        endRenderer();
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_topEnded = true;
        break;
    }
}

void BannerPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message,
                                          int, const QString &)
{
    // A page flooding the console is ended before its messages can pile up.
    if (m_rendererGone)
        return;
    if (!m_console.admit()) {
        endRenderer();
        return;
    }
    // Only the reporters' messages count; the page's own are dropped.
    if (const std::optional<PageReportMessage> report = m_scripts.read(message))
        onReport(*report);
}

void BannerPage::onReport(const PageReportMessage &report)
{
    switch (report.report) {
    case PageReport::Begin:
        m_action->pageBegins();
        break;
    case PageReport::Document:
        // A new top document: no action on the one before goes on.
        m_action->end();
        m_links->reset();
        break;
    case PageReport::Links:
        m_links->setCount(report.count);
        break;
    case PageReport::EmptyFrame:
        m_events.navigateError();
        break;
    case PageReport::Frame:
        if (report.address.scheme() == errorPageScheme)
            m_events.navigateError();
        else
            m_events.documentComplete();
        break;
    }
}

bool BannerPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Frames of the page go where the page sends them, on the web only; they
    // never go to the desktop.
    if (!isMainFrame)
        return isWebAddress(url) || url.scheme() == u"about" || url.scheme() == u"data";
    switch (topMove(url, type)) {
    case TopMove::Follow:
        m_topEnded = false;
        return true;
    case TopMove::HandedOff:
        // The page stays as it was, or loads on.
        return false;
    case TopMove::Refused:
        break;
    }
    // A refused move may break off the page's own load, which would then
    // never end: the strip shows the offline picture instead.
    if (!m_topEnded)
        m_events.navigateError();
    return false;
}

BannerPage::TopMove BannerPage::topMove(const QUrl &url, NavigationType type)
{
    switch (type) {
    case NavigationTypeLinkClicked:
    case NavigationTypeFormSubmitted:
    case NavigationTypeRedirect: // location.replace(), or a move while the page loads
    case NavigationTypeOther:
        // While the page handles the user's action, any move of its own
        // (a link, location.href, assign() or replace(), from any frame)
        // goes to the desktop, the first one only; the strip stays.
        if (m_action->acting()) {
            m_action->handOff(url);
            return TopMove::HandedOff;
        }
        break;
    case NavigationTypeTyped: // the strip's own start
    case NavigationTypeReload:
    case NavigationTypeBackForward:
        break;
    }
    // Anything else the page does on the makers' host, and only there.
    return m_topFrame.onMakersHost(url) ? TopMove::Follow : TopMove::Refused;
}

} // namespace Orvela
