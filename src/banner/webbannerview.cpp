#include "banner/webbannerview.h"

#include "banner/bannerlog.h"
#include "banner/enginestartup.h"
#include "banner/webbannermodule.h"
#include "links/linkler.h"
#include "orvela_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPluginLoader>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

constexpr auto moduleName = "orvela_webbanner"_L1;

} // namespace

WebBannerEngine::WebBannerEngine(QStringList moduleDirs, QObject *parent)
    : QObject(parent)
    , m_moduleDirs(std::move(moduleDirs))
{
}

// The session goes with this object's children, after the engine's views
// still on their way out (each with its profile and page). The module stays
// loaded: the engine cannot be started twice in a process.
WebBannerEngine::~WebBannerEngine()
{
    deleteRetired();
    if (m_session)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WebBannerEngine::retire(QWidget *web)
{
    if (m_session)
        m_session->stop(web);
    web->hide();
    web->setParent(nullptr);
    m_retired.append(web);
    // The next window, if any, is made in the same turn of the event loop.
    QMetaObject::invokeMethod(this, &WebBannerEngine::deleteRetiredUnlessAwaited,
                              Qt::QueuedConnection);
}

void WebBannerEngine::deleteRetired()
{
    // A page's teardown (its renderer's end, its profile's storage) costs
    // about as much as a window; it comes after what the user waits for.
    for (const QPointer<QWidget> &web : std::exchange(m_retired, {})) {
        if (m_session && web)
            m_session->release(web);
        else
            delete web.data();
    }
}

void WebBannerEngine::stripPainted()
{
    if (m_awaitingPaint > 0)
        --m_awaitingPaint;
}

void WebBannerEngine::deleteRetiredUnlessAwaited()
{
    if (m_awaitingPaint == 0)
        deleteRetired();
}

QStringList WebBannerEngine::defaultModuleDirs()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {programDir.path(),
            QDir::cleanPath(programDir.filePath(QStringLiteral(ORVELA_MODULE_DIR_FROM_BIN)))};
}

bool WebBannerEngine::canStartEngine()
{
    return engineMayStart();
}

BannerViewFactory WebBannerEngine::factory()
{
    QPointer<WebBannerEngine> engine = this;
    return [engine](QWidget *parent) -> BannerView * {
        return new WebBannerView(engine.data(), parent);
    };
}

WebBannerSession *WebBannerEngine::session()
{
    if (m_tried)
        return m_session;
    m_tried = true;
    // Where the engine may not start the banner stays offline, and nothing
    // is said: that is how the program is meant to run there.
    if (!engineMayStart()) {
        m_error = Config::withWebEngine ? u"the web engine's sandbox cannot run as root"_s
                                        : u"this build has no web engine"_s;
        qCInfo(bannerLog).noquote() << errorString();
        return nullptr;
    }
    // What the browser for a link gets is taken before the engine's
    // variables were set; the engine's private folder was named then.
    linkler::userEnvironment();
    const QString filesFolder = EngineStartup::prepare().filesFolder();
    giveEngineShareContext();
    const QStringList failures = loadSession(filesFolder);
    if (!m_session) {
        // A broken install: one line on standard error, whatever else is off.
        m_error = failures.isEmpty()
                      ? u"web engine module %1 not found in %2"_s.arg(
                            moduleName, m_moduleDirs.join(u", "_s))
                      : failures.join(u"; "_s);
        m_error.replace(u'\n', u' ');
        qCWarning(bannerLog).noquote() << errorString();
    }
    return m_session;
}

QStringList WebBannerEngine::loadSession(const QString &filesFolder)
{
    QStringList failures;
    for (const QString &dir : std::as_const(m_moduleDirs)) {
        auto *loader = new QPluginLoader(QDir(dir).filePath(moduleName), this);
        if (loader->fileName().isEmpty()) { // not in this folder
            delete loader;
            continue;
        }
        auto *module = qobject_cast<WebBannerModule *>(loader->instance());
        if (!module) {
            failures.append(u"web engine module %1 cannot be loaded: %2"_s.arg(
                loader->fileName(), loader->errorString()));
            delete loader;
            continue;
        }
        m_sessionObject = module->createSession(this, filesFolder);
        m_session = qobject_cast<WebBannerSession *>(m_sessionObject);
        if (!m_session)
            failures.append(u"web engine module %1 made no session"_s.arg(loader->fileName()));
        break;
    }
    return failures;
}

WebBannerView::WebBannerView(WebBannerEngine *engine, QWidget *parent)
    : BannerView(parent)
    , m_engine(engine)
{
    // A tab stop of the window; the keys go on to the page once it exists.
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    if (QWidget *top = window(); top && top != this)
        top->installEventFilter(this);
    if (m_engine)
        m_engine->stripAwaitsPaint();
}

WebBannerView::~WebBannerView()
{
    if (!m_painted)
        notePainted();
    end();
}

void WebBannerView::end()
{
    // The engine's page ends with this view, or before it, with its window:
    // stopped and out of sight at once, its reports to this object and its
    // hand-offs end here. What is left of it goes once the next window has
    // been painted.
    m_ended = true;
    m_pending.clear();
    if (QWidget *web = std::exchange(m_web, nullptr).data(); web && m_engine)
        m_engine->retire(web);
}

void WebBannerView::notePainted()
{
    m_painted = true;
    if (m_engine)
        m_engine->stripPainted();
}

void WebBannerView::navigate(const QUrl &address)
{
    if (m_web && m_engine && m_engine->session()) {
        m_engine->session()->navigate(m_web, address);
        return;
    }
    m_pending = address;
}

bool WebBannerView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::Paint && !m_painted) {
        notePainted();
        watched->removeEventFilter(this);
        // Queued: the painted window reaches the screen before the engine starts.
        QMetaObject::invokeMethod(this, &WebBannerView::startEngine, Qt::QueuedConnection);
    }
    return BannerView::eventFilter(watched, event);
}

void WebBannerView::resizeEvent(QResizeEvent *event)
{
    BannerView::resizeEvent(event);
    if (m_web)
        m_web->setGeometry(rect());
}

WebBannerEvents WebBannerView::events()
{
    QPointer<WebBannerView> self = this;
    WebBannerEvents events;
    events.documentComplete = [self] {
        if (self && !self->m_ended)
            Q_EMIT self->documentComplete();
    };
    events.navigateError = [self] {
        if (self && !self->m_ended)
            Q_EMIT self->navigateError();
    };
    events.openLink = [self](const QUrl &url) {
        if (self && !self->m_ended)
            linkler::openlink(url.toString(QUrl::FullyEncoded), linkler::showNormal);
    };
    return events;
}

void WebBannerView::startEngine()
{
    if (m_web || m_starting || m_ended || !m_engine)
        return;
    m_starting = true;
    WebBannerSession *session = m_engine->session();
    m_starting = false;
    // The window just left goes now that this one is painted, its renderer
    // with it, before this page's renderer starts: the two together would
    // hold twice a renderer's memory for as long as the new one starts.
    m_engine->deleteRetired();
    if (!session) {
        Q_EMIT navigateError();
        return;
    }

    m_web = session->createView(this, events());
    if (!m_web) {
        Q_EMIT navigateError();
        return;
    }
    m_web->setGeometry(rect());
    setFocusProxy(m_web);
    m_web->show();
    if (!m_pending.isEmpty())
        session->navigate(m_web, std::exchange(m_pending, QUrl()));
}

} // namespace Orvela
