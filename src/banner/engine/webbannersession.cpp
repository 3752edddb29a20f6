#include "banner/engine/webbannersession.h"

#include "banner/engine/bannerpage.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

// Qt's context shared by every OpenGL user of the application, which the
// engine needs. QApplication makes it only when asked before it starts,
// which would put an OpenGL set-up into every start of the program.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace Orvela {
namespace {

void releaseShareContext()
{
    // Runs after the engine's own clean-up, which is registered later.
    delete qt_gl_global_share_context();
    qt_gl_set_global_share_context(nullptr);
}

// The engine's switches, read when it starts. It draws in software (its
// views are drawn in software anyway, and the graphics driver keeps no shader
// cache on disk), makes no network contact of its own and, like the rest of
// the program, writes no log: only its fatal errors reach standard error.
void setEngineSwitches()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const QByteArray flag : {QByteArrayLiteral("--disable-gpu"),
                                  QByteArrayLiteral("--disable-background-networking"),
                                  QByteArrayLiteral("--log-level=3")}) {
        if (!flags.split(' ').contains(flag))
            flags += (flags.isEmpty() ? "" : " ") + flag;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // The engine's start-up report; QT_LOGGING_RULES still wins when set.
    QLoggingCategory::setFilterRules(u"qt.webenginecontext.info=false"_s);
    // The OpenGL context the engine needs is made in this process; Mesa
    // would keep its shader cache under the user's cache folder.
    if (!qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE"))
        qputenv("MESA_SHADER_CACHE_DISABLE", "true");
}

// Before the engine starts.
void shareOpenGLContexts()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(releaseShareContext);
}

void makeSafe(QWebEngineSettings *s)
{
    using S = QWebEngineSettings;
    s->setUnknownUrlSchemePolicy(S::DisallowUnknownUrlSchemes);
    // Scripts run (the page may need them), but reach nothing outside it.
    s->setAttribute(S::JavascriptCanOpenWindows, false);
    s->setAttribute(S::JavascriptCanAccessClipboard, false);
    s->setAttribute(S::JavascriptCanPaste, false);
    s->setAttribute(S::AllowWindowActivationFromJavaScript, false);
    s->setAttribute(S::LocalStorageEnabled, false);
    s->setAttribute(S::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(S::LocalContentCanAccessFileUrls, false);
    s->setAttribute(S::PluginsEnabled, false);
    s->setAttribute(S::PdfViewerEnabled, false);
    s->setAttribute(S::FullScreenSupportEnabled, false);
    s->setAttribute(S::ScreenCaptureEnabled, false);
    s->setAttribute(S::WebGLEnabled, false);
    s->setAttribute(S::NavigateOnDropEnabled, false);
    s->setAttribute(S::FocusOnNavigationEnabled, false);
    s->setAttribute(S::LinksIncludedInFocusChain, false);
    s->setAttribute(S::SpatialNavigationEnabled, false);
    s->setAttribute(S::HyperlinkAuditingEnabled, false);
    s->setAttribute(S::AllowRunningInsecureContent, false);
    s->setAttribute(S::AllowGeolocationOnInsecureOrigins, false);
    s->setAttribute(S::WebRTCPublicInterfacesOnly, true);
    s->setAttribute(S::PlaybackRequiresUserGesture, true);
    // Nothing is fetched that the page does not ask for.
    s->setAttribute(S::AutoLoadIconsForPage, false);
    s->setAttribute(S::TouchIconsEnabled, false);
    s->setAttribute(S::DnsPrefetchEnabled, false);
    // A frame that fails shows the engine's error page, which is how its
    // failure is seen; the strip is hidden when the page itself fails.
    s->setAttribute(S::ErrorPageEnabled, true);
}

} // namespace

void WebOnlyInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // A data address carries its content in itself: frames may show one.
    const QString scheme = info.requestUrl().scheme();
    if (scheme != u"http" && scheme != u"https" && scheme != u"data")
        info.block(true);
}

WebBannerSessionObject::WebBannerSessionObject(QObject *parent)
    : QObject(parent)
{
    // The engine's views draw in software, like the rest of the window: a
    // view drawn with OpenGL would make its window change its surface, that
    // is, be made anew, once the view appears in it.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    setEngineSwitches();
    shareOpenGLContexts();
    m_profile = new QWebEngineProfile(this); // no storage name: off the record
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    m_profile->setUrlRequestInterceptor(new WebOnlyInterceptor(m_profile));
    makeSafe(m_profile->settings());
    // Downloads are refused.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
}

WebBannerSessionObject::~WebBannerSessionObject() = default;

QWidget *WebBannerSessionObject::createView(QWidget *parent, WebBannerEvents events)
{
    auto *view = new QWebEngineView(parent);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->setAcceptDrops(false);
    auto *page = new BannerPage(m_profile, std::move(events), view);
    page->watchUserInput(view);
    view->setPage(page);
    return view;
}

void WebBannerSessionObject::navigate(QWidget *view, const QUrl &address)
{
    if (auto *web = qobject_cast<QWebEngineView *>(view))
        if (auto *page = qobject_cast<BannerPage *>(web->page()))
            page->start(address);
}

} // namespace Orvela
