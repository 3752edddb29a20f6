#include "banner/engine/bannerpage.h"

#include <QAuthenticator>
#include <QDialog>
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
#include <QWheelEvent>
#include <QWidget>

#include <signal.h>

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

// Console messages a page may send in a second. Each one is handed to this
// process, which a page logging without pause outruns: its messages would
// pile up here without bound. A page going past it loses its renderer.
constexpr int consoleMessagesPerSecond = 500;

// The next (or previous) control of the window after the strip in the focus
// chain, skipping the strip and everything inside it.
QWidget *focusAfter(QWidget *strip, bool next)
{
    QWidget *w = strip;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == strip)
            return nullptr;
        if (strip->isAncestorOf(w) || w->window() != strip->window())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()
            && !w->focusProxy())
            return w;
    }
}

// A script of the program's own, run in every frame in a world the page's
// scripts cannot reach.
QWebEngineScript programScript(const QString &name, QWebEngineScript::InjectionPoint point,
                               const QString &source)
{
    QWebEngineScript script;
    script.setName(name);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(point);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(source);
    return script;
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
    installClipboardGuard();
    // No sound, whatever the page plays.
    setAudioMuted(true);
    // A renderer that dies (killed, crashed, out of memory) leaves nothing
    // to show: the strip goes offline.
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            [this](RenderProcessTerminationStatus, int) {
                m_rendererGone = true;
                m_events.navigateError();
            });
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
    // A key let go elsewhere ends its action here.
    case QEvent::FocusOut:
        m_action = Action::None;
        break;
    case QEvent::Wheel:
        // Ctrl and the wheel would zoom the page.
        if (static_cast<QWheelEvent *>(event)->modifiers() & Qt::ControlModifier)
            return true;
        break;
    case QEvent::NativeGesture:
        return true;
    case QEvent::Polish:
        // A dialog of the engine (the colour picker of an input) never shows
        // over the key: it is kept off the screen, not modal, and refused.
        if (auto *dialog = qobject_cast<QDialog *>(watched)) {
            dialog->setAttribute(Qt::WA_DontShowOnScreen);
            dialog->setWindowModality(Qt::NonModal);
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab and Shift+Tab leave the strip, whatever the page does with keys.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            if (leaveStrip(static_cast<QWidget *>(watched),
                           key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)))
                return true;
        }
        // Zoom keys never reach the engine.
        if ((key->modifiers() & Qt::ControlModifier)
            && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus
                || key->key() == Qt::Key_Equal || key->key() == Qt::Key_0))
            return true;
        // A new action; one that has not been handled yet gives way to it.
        if (!key->isAutoRepeat())
            m_action = Action::Started;
        break;
    }
    default:
        break;
    }
    return QWebEnginePage::eventFilter(watched, event);
}

bool BannerPage::leaveStrip(QWidget *from, bool next)
{
    // The strip is the widget the engine's view sits in.
    QWidget *strip = from;
    while (strip && !strip->inherits("QWebEngineView"))
        strip = strip->parentWidget();
    if (strip && strip->parentWidget())
        strip = strip->parentWidget();
    if (!strip)
        return false;
    QWidget *target = focusAfter(strip, next);
    if (!target)
        return false;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void BannerPage::endRenderer()
{
    // The engine has no call that ends a renderer; its process is a child
    // of this one, and its end is reported like any other.
    if (m_rendererGone)
        return;
    m_rendererGone = true;
    if (const qint64 pid = renderProcessPid(); pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    m_events.navigateError();
}

void BannerPage::installReporters()
{
    // The top frame is reported by the page's own load signals; every frame
    // below it reports its address once its document is ready. A frame whose
    // navigation failed holds the engine's error page; so does one answered
    // 400 or more with an empty body. One answered so with a body shows it
    // as a document: the engine tells nothing of a frame's status.
    scripts().insert(programScript(u"frame-report"_s, QWebEngineScript::DocumentReady,
        u"(function(){ if (window !== window.top) console.log('%1 frame ' + window.location.href); })();"_s
            .arg(m_token)));

    // Every new top document says so. Every document tells when it begins to
    // handle a real press of a button or a key (not a repeat), and when it
    // has handled the release: after the release's task, which runs its
    // handlers and default actions (a link followed, a window opened).
    // Listening on the window before any script of the page, it hears every
    // such event first.
    scripts().insert(programScript(u"action-report"_s, QWebEngineScript::DocumentCreation, uR"((function () {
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
})();)"_s.arg(m_token)));
}

void BannerPage::installClipboardGuard()
{
    // The page writes neither the clipboard nor the selection, even after a
    // click: its copy and cut handlers never run (they could put anything
    // there), no text of it is ever selected (a selection is the X primary
    // selection, and what a copy would take), and so a copy finds nothing.
    // Runs before the page's scripts, in a world of its own.
    scripts().insert(programScript(u"clipboard-guard"_s, QWebEngineScript::DocumentCreation, uR"((function () {
  const clear = () => {
    const s = document.getSelection();
    if (s && s.rangeCount) s.removeAllRanges();
    const e = document.activeElement;
    if (e && typeof e.selectionEnd === 'number' && e.selectionStart !== e.selectionEnd)
      try { e.setSelectionRange(e.selectionEnd, e.selectionEnd); } catch (x) {}
  };
  for (const type of ['copy', 'cut', 'beforecopy', 'beforecut'])
    window.addEventListener(type, e => { e.stopImmediatePropagation(); clear(); }, true);
  document.addEventListener('selectionchange', clear, true);
  window.addEventListener('select', clear, true);
  document.addEventListener('selectstart', e => e.preventDefault(), true);
  const style = () => {
    const s = document.createElement('style');
    s.textContent = '*, *::before, *::after { user-select: none !important; -webkit-user-select: none !important; }';
    (document.head || document.documentElement).appendChild(s);
  };
  if (document.documentElement) style(); else document.addEventListener('DOMContentLoaded', style);
})();)"_s));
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
    if (!m_consoleWindow.isValid() || m_consoleWindow.hasExpired(1000)) {
        m_consoleWindow.start();
        m_consoleCount = 0;
    }
    if (++m_consoleCount > consoleMessagesPerSecond) {
        endRenderer();
        return;
    }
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
