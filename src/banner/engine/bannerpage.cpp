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
// How long after the user's click or key on the strip a link may go to the
// desktop: the engine asks at once, well within this.
constexpr int userActionLifetime = 1000;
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
    installFrameReporter();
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
    case QEvent::MouseButtonRelease:
        m_userAction.setRemainingTime(userActionLifetime);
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
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            m_userAction.setRemainingTime(userActionLifetime);
            break;
        default:
            break;
        }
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

void BannerPage::installFrameReporter()
{
    // The top frame is reported by the page's own load signals; every frame
    // below it reports its address once its document is ready. A frame whose
    // navigation failed holds the engine's error page.
    QWebEngineScript script;
    script.setName(u"frame-report"_s);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(
        u"(function(){ if (window !== window.top) console.log('%1 ' + window.location.href); })();"_s
            .arg(m_token));
    scripts().insert(script);
}

void BannerPage::installClipboardGuard()
{
    // The page writes neither the clipboard nor the selection, even after a
    // click: its copy and cut handlers never run (they could put anything
    // there), no text of it is ever selected (a selection is the X primary
    // selection, and what a copy would take), and so a copy finds nothing.
    // Runs before the page's scripts, in a world of its own.
    QWebEngineScript script;
    script.setName(u"clipboard-guard"_s);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(uR"((function () {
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
})();)"_s);
    scripts().insert(script);
}

void BannerPage::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    // Status 400 and up, refused, unreachable and empty answers come as a
    // failed load; the engine's error page that follows is no document.
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        if (info.isErrorPage())
            m_events.navigateError();
        else
            m_events.documentComplete();
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_events.navigateError();
        break;
    case QWebEngineLoadingInfo::LoadStartedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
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
    // Only the frame reporter's messages count; the page's own are dropped.
    if (!message.startsWith(m_token) || message.size() <= m_token.size()
        || message.at(m_token.size()) != u' ')
        return;
    const QUrl frame(message.mid(m_token.size() + 1));
    if (frame.scheme() == errorPageScheme)
        m_events.navigateError();
    else
        m_events.documentComplete();
}

bool BannerPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // A link the user clicked goes to the desktop's browser, in any frame.
    // The engine reports a page's own moves by script as links too: only one
    // that follows a click or key of the user on the strip goes, once.
    if (type == NavigationTypeLinkClicked) {
        if (!m_userAction.hasExpired()) {
            m_userAction = QDeadlineTimer();
            openOutside(url);
        }
        return false;
    }
    if (isMainFrame) {
        // The strip shows the one address it was given, and where the server
        // sends it; the page cannot move it elsewhere or reload it. The
        // engine reports a page's own moves while it loads (script, refresh,
        // a frame setting top.location) as redirects too, but only the
        // server's come before the first document.
        const bool serverRedirect = type == NavigationTypeRedirect && history()->count() == 0;
        return (type == NavigationTypeTyped || serverRedirect) && isWebAddress(url);
    }
    // Frames of the page load what the page asks for, from the web only.
    return isWebAddress(url) || url.scheme() == u"about" || url.scheme() == u"data";
}

QWebEnginePage *BannerPage::createWindow(WebWindowType)
{
    // Nothing is opened inside the program.
    return nullptr;
}

void BannerPage::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    // A new window is never opened here; a link the user clicked goes to the
    // desktop's browser, anything the page asks for on its own is dropped.
    if (request.isUserInitiated())
        openOutside(request.requestedUrl());
}

void BannerPage::openOutside(const QUrl &url)
{
    if (isWebAddress(url) && m_events.openLink)
        m_events.openLink(url);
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
