#include "banner/engine/bannerpage.h"

#include <QAuthenticator>
#include <QEvent>
#include <QKeyEvent>
#include <QUuid>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

// Where a frame shows the engine's own page for a failed navigation.
constexpr auto errorPageScheme = "chrome-error"_L1;

// The port of url, -1 for its scheme's own.
int portOf(const QUrl &url)
{
    const int port = url.port();
    if ((port == 80 && url.scheme() == u"http") || (port == 443 && url.scheme() == u"https"))
        return -1;
    return port;
}

} // namespace

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https");
}

BannerPage::BannerPage(QWebEngineProfile *profile, WebBannerEvents events, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_events(std::move(events))
    , m_token(QUuid::createUuid().toString(QUuid::Id128))
{
    installReporters();
    connect(this, &QWebEnginePage::loadingChanged, this, &BannerPage::onLoadingChanged);
    connect(this, &QWebEnginePage::newWindowRequested, this, &BannerPage::onNewWindowRequested);

    // Every permission is refused, as a user would refuse it.
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    connect(this, &QWebEnginePage::quotaRequested, this,
            [](QWebEngineQuotaRequest request) { request.reject(); });
    QT_WARNING_POP
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    // No password is ever given: an empty authenticator cancels the request.
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [](const QUrl &, QAuthenticator *authenticator) { *authenticator = QAuthenticator(); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [](const QUrl &, QAuthenticator *authenticator, const QString &) {
                *authenticator = QAuthenticator();
            });
}

void BannerPage::start(const QUrl &address)
{
    m_home = address;
    m_topEnded = false;
    load(address);
}

void BannerPage::watchUserInput(QWidget *view)
{
    // The engine draws in a child of the view, made and remade as it needs.
    view->installEventFilter(this);
    const auto children = view->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

bool BannerPage::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
            child->installEventFilter(this);
        break;
    // A new action; one that has not been handled yet gives way to it.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_action = Action::Started;
        break;
    case QEvent::KeyPress:
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            m_action = Action::Started;
        break;
    // A key let go elsewhere ends its action here.
    case QEvent::FocusOut:
        m_action = Action::None;
        break;
    default:
        break;
    }
    return QWebEnginePage::eventFilter(watched, event);
}

void BannerPage::installReporters()
{
    // The top frame is reported by the page's own load signals; every frame
    // below it reports its address once its document is ready. A frame whose
    // navigation failed holds the engine's error page; so does one answered
    // 400 or more with an empty body. One answered so with a body shows it
    // as a document: the engine tells nothing of a frame's status.
    QWebEngineScript frames;
    frames.setName(u"frame-report"_s);
    frames.setWorldId(QWebEngineScript::ApplicationWorld);
    frames.setInjectionPoint(QWebEngineScript::DocumentReady);
    frames.setRunsOnSubFrames(true);
    frames.setSourceCode(
        u"(function(){ if (window !== window.top) console.log('%1 frame ' + window.location.href); })();"_s
            .arg(m_token));
    scripts().insert(frames);

    // Every new top document says so. Every document tells when it begins to
    // handle a real press of a button or a key (not a repeat), and when it
    // has handled the release: after the release's task, which runs its
    // handlers and default actions (a link followed, a window opened).
    // Listening on the window before any script of the page, it hears every
    // such event first.
    QWebEngineScript actions;
    actions.setName(u"action-report"_s);
    actions.setWorldId(QWebEngineScript::ApplicationWorld);
    actions.setInjectionPoint(QWebEngineScript::DocumentCreation);
    actions.setRunsOnSubFrames(true);
    actions.setSourceCode(uR"((function () {
const tell = what => console.log('%1 ' + what);
if (window === window.top) tell('document');
const on = (type, handle) => window.addEventListener(type, e => { if (e.isTrusted) handle(e); }, true);
const afterTask = () => {
    const c = new MessageChannel();
    c.port1.onmessage = () => { c.port1.close(); tell('end'); };
    c.port2.postMessage(0);
};
on('pointerdown', () => tell('begin'));
on('keydown', e => { if (!e.repeat) tell('begin'); });
on('pointerup', afterTask);
on('keyup', afterTask);
})();)"_s.arg(m_token));
    scripts().insert(actions);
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
        if (info.isErrorPage())
            m_events.navigateError();
        else
            m_events.documentComplete();
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_topEnded = true;
        m_events.navigateError();
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_topEnded = true;
        break;
    }
}

void BannerPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message,
                                          int, const QString &)
{
    // Only the reporters' messages count; the page's own are dropped.
    if (message.size() <= m_token.size() || !message.startsWith(m_token)
        || message.at(m_token.size()) != u' ')
        return;
    const QStringView report = QStringView(message).sliced(m_token.size() + 1);
    if (report == u"begin") {
        if (m_action == Action::Started)
            m_action = Action::Open;
    } else if (report == u"document") {
        // A new top document: no action on the one before goes on.
        m_action = Action::None;
    } else if (report == u"end") {
        // An action begun since waits for its own end.
        if (m_action != Action::Started)
            m_action = Action::None;
    } else if (report.startsWith(u"frame ")) {
        const QUrl frame(report.sliced(6).toString());
        if (frame.scheme() == errorPageScheme)
            m_events.navigateError();
        else
            m_events.documentComplete();
    }
}

bool BannerPage::onMakersHost(const QUrl &url) const
{
    return isWebAddress(url) && !m_home.isEmpty() && url.host() == m_home.host()
           && portOf(url) == portOf(m_home);
}

bool BannerPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Frames of the page go where the page sends them, on the web only; they
    // never go to the desktop.
    if (!isMainFrame)
        return isWebAddress(url) || url.scheme() == u"about" || url.scheme() == u"data";
    if (acceptTopMove(url, type)) {
        m_topEnded = false;
        return true;
    }
    // A refused move may break off the page's own load, which would then
    // never end: the strip shows the offline picture instead.
    if (!m_topEnded)
        m_events.navigateError();
    return false;
}

bool BannerPage::acceptTopMove(const QUrl &url, NavigationType type)
{
    switch (type) {
    case NavigationTypeLinkClicked:
    case NavigationTypeFormSubmitted:
        // While the page handles the user's action, a link or a move by
        // script goes to the desktop, the first one only; the strip stays.
        if (m_action == Action::Open || m_action == Action::Spent) {
            handOff(url);
            return false;
        }
        break;
    case NavigationTypeTyped: // the strip's own start
    case NavigationTypeReload:
    case NavigationTypeBackForward:
    case NavigationTypeRedirect: // the server's, or the page's while it loads
    case NavigationTypeOther:
        break;
    }
    // Anything else the page does on the makers' host, and only there.
    return onMakersHost(url);
}

QWebEnginePage *BannerPage::createWindow(WebWindowType)
{
    // Nothing is opened inside the program.
    return nullptr;
}

void BannerPage::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    // A new window is never opened here. One the page opens while it handles
    // the user's action (the engine, too, sees the user behind it) goes to
    // the desktop, if it is the action's first address; any other is dropped.
    if (request.isUserInitiated())
        handOff(request.requestedUrl());
}

bool BannerPage::handOff(const QUrl &url)
{
    if (m_action != Action::Open || !isWebAddress(url))
        return false;
    m_action = Action::Spent;
    if (m_events.openLink)
        m_events.openLink(url);
    return true;
}

// No dialog ever opens over the key.
void BannerPage::javaScriptAlert(const QUrl &, const QString &) {}

bool BannerPage::javaScriptConfirm(const QUrl &, const QString &)
{
    return false;
}

bool BannerPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

QStringList BannerPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    return {};
}

} // namespace Orvela
