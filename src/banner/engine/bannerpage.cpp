#include "banner/engine/bannerpage.h"

#include "banner/engine/handoffwindow.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QUuid>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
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

// How long after the release of a click or key the page may still open
// the action's address: long enough for an ad's timer, promise or message
// between its frames, as long as the engine lets a page open a window after
// the press.
constexpr auto actionAfterRelease = std::chrono::seconds(5);

// Where the program's scripts start: keep(install) runs install(window,
// document) on the frame's window and on every frame of its origin inside it
// (an about:blank frame filled by its parent), now and whenever one of their
// documents changes, for a document rewritten with document.open() loses
// every listener, and its children, styles among them.
constexpr QStringView keeper = uR"(const keep = install => {
  const kept = new WeakSet();
  const visit = w => {
    let d;
    try { d = w.document; } catch (x) { return; }
    if (!d) return;
    install(w, d);
    if (!kept.has(d)) {
      kept.add(d);
      new MutationObserver(() => visit(w)).observe(d, {childList: true, subtree: true});
    }
    for (let i = 0; i < w.length; ++i) visit(w[i]);
  };
  visit(window);
};
)";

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
    : SilentPage(profile, parent)
    , m_events(std::move(events))
    , m_token(QUuid::createUuid().toString(QUuid::Id128))
{
    installReporters();
    installClipboardGuard();
    m_actionTimer.setSingleShot(true);
    connect(&m_actionTimer, &QTimer::timeout, this, &BannerPage::endAction);
    // A renderer that dies (killed, crashed, out of memory) leaves nothing
    // to show: the strip goes offline.
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            [this](RenderProcessTerminationStatus, int) {
                m_rendererGone = true;
                m_events.navigateError();
            });
    connect(this, &QWebEnginePage::loadingChanged, this, &BannerPage::onLoadingChanged);
    connect(this, &QWebEnginePage::newWindowRequested, this, &BannerPage::onNewWindowRequested);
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
    // A new action; one under way gives way to it.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        beginAction();
        break;
    case QEvent::MouseButtonRelease:
        releaseAction();
        break;
    case QEvent::KeyRelease:
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            releaseAction();
        break;
    // The user goes elsewhere: the action ends here.
    case QEvent::FocusOut:
        endAction();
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
        // A new action; one under way gives way to it.
        if (!key->isAutoRepeat())
            beginAction();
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
    // navigation failed (refused, reset, closed without an answer) holds the
    // engine's error page. One answered 400 or more shows what came: with a
    // body, a document; with none, an empty document at its address, as for
    // an empty 200, for the engine tells nothing of a frame's status. Its
    // answer had no body then, which is what the frame says: an empty answer
    // shows nothing, and counts as a failure.
    scripts().insert(programScript(u"frame-report"_s, QWebEngineScript::DocumentReady, uR"((function () {
if (window === window.top) return;
const answer = performance.getEntriesByType('navigation')[0];
const empty = /^https?:$/.test(location.protocol) && answer && answer.responseEnd > 0
    && answer.encodedBodySize === 0;
console.log('%1 ' + (empty ? 'empty-frame ' : 'frame ') + location.href);
})();)"_s.arg(m_token)));

    // Every new top document says so. Every document tells when it begins to
    // handle a real press of a button or a key (not a repeat). Listening on
    // the window before any script of the page, it hears every such event
    // first.
    scripts().insert(programScript(u"action-report"_s, QWebEngineScript::DocumentCreation,
        u"(function () {\n"_s + keeper.toString() + uR"(const tell = what => console.log('%1 ' + what);
if (window === window.top) tell('document');
const begin = e => { if (e.isTrusted && !e.repeat) tell('begin'); };
keep(w => {
  w.addEventListener('pointerdown', begin, true);
  w.addEventListener('keydown', begin, true);
});
})();)"_s.arg(m_token)));
}

void BannerPage::installClipboardGuard()
{
    // The page writes neither the clipboard nor the selection, even after a
    // click: its copy and cut handlers never run (they could put anything
    // there), no text of it is ever selected (a selection is the X primary
    // selection, and what a copy would take), and so a copy finds nothing.
    // Runs before the page's scripts, in a world of its own. A handler the
    // page set on a rewritten document before the guard came back may run
    // first: what it put in the event's data is taken out again.
    scripts().insert(programScript(u"clipboard-guard"_s, QWebEngineScript::DocumentCreation,
        u"(function () {\n"_s + keeper.toString() + uR"(const clear = w => {
  const s = w.getSelection();
  if (s && s.rangeCount) s.removeAllRanges();
  const e = w.document.activeElement;
  if (e && typeof e.selectionEnd === 'number' && e.selectionStart !== e.selectionEnd)
    try { e.setSelectionRange(e.selectionEnd, e.selectionEnd); } catch (x) {}
};
const stop = e => {
  e.stopImmediatePropagation();
  try { if (e.clipboardData) e.clipboardData.clearData(); } catch (x) {}
  clear(e.currentTarget);
};
const cleared = e => clear(e.currentTarget);
const refused = e => e.preventDefault();
const styles = new WeakMap();
keep((w, d) => {
  for (const type of ['copy', 'cut', 'beforecopy', 'beforecut'])
    w.addEventListener(type, stop, true);
  w.addEventListener('selectionchange', cleared, true);
  w.addEventListener('select', cleared, true);
  w.addEventListener('selectstart', refused, true);
  let style = styles.get(d);
  if (!style) {
    style = d.createElement('style');
    style.textContent = '*, *::before, *::after { user-select: none !important; -webkit-user-select: none !important; }';
    styles.set(d, style);
  }
  if (!style.isConnected && d.documentElement)
    (d.head || d.documentElement).appendChild(style);
});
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
        // The engine does not ask before the top frame goes to about:blank:
        // such a move is not refused but fails.
        if (info.isErrorPage() || !onMakersHost(info.url()))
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
        endAction();
    } else if (report.startsWith(u"empty-frame ")) {
        m_events.navigateError();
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
        if (acting()) {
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

void BannerPage::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    // A new window is never opened here. One the page opens while it handles
    // the user's action (the engine, too, sees the user behind it) goes to
    // the desktop, if it is the action's first address; any other is dropped.
    if (!request.isUserInitiated() || m_action != Action::Open || !acting())
        return;
    const QUrl url = request.requestedUrl();
    if (isWebAddress(url)) {
        handOff(url);
        return;
    }
    // One opened empty (the engine names it about:blank, with #blocked when
    // the page gave no address at all) is kept out of sight until the page
    // sends it on.
    const bool empty = url.isEmpty() || (url.scheme() == u"about" && url.path() == u"blank");
    if (empty && !m_newWindow) {
        m_newWindow = new HandOffWindow(profile(), this);
        connect(m_newWindow, &HandOffWindow::addressAsked, this, &BannerPage::handOff);
        request.openIn(m_newWindow);
    }
}

bool BannerPage::handOff(const QUrl &url)
{
    if (m_action != Action::Open || !acting() || !isWebAddress(url))
        return false;
    m_action = Action::Spent;
    dropNewWindow();
    if (m_events.openLink)
        m_events.openLink(url);
    return true;
}

void BannerPage::beginAction()
{
    endAction();
    m_action = Action::Started;
}

void BannerPage::releaseAction()
{
    if (m_action == Action::None || !m_actionEnd.isForever())
        return;
    m_actionEnd.setRemainingTime(actionAfterRelease);
    m_actionTimer.start(actionAfterRelease);
}

void BannerPage::endAction()
{
    m_action = Action::None;
    m_actionEnd = QDeadlineTimer(QDeadlineTimer::Forever);
    m_actionTimer.stop();
    dropNewWindow();
}

void BannerPage::dropNewWindow()
{
    if (m_newWindow)
        m_newWindow->deleteLater();
    m_newWindow = nullptr;
}

bool BannerPage::acting() const
{
    return (m_action == Action::Open || m_action == Action::Spent) && !m_actionEnd.hasExpired();
}

} // namespace Orvela
