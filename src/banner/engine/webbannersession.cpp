#include "banner/engine/webbannersession.h"

#include "banner/engine/bannerpage.h"
#include "banner/engine/popupblocker.h"
#include "banner/engine/renderermemoryguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

// The bound of a renderer's script heap: far above what a banner needs, low
// enough that a page allocating without end loses its renderer in seconds.
constexpr int scriptHeapMiB = 256;

// The engine's switches, read when it starts, each added unless whoever
// started the program gave it. It draws in software (its views are drawn in
// software anyway), makes no network contact of its own, writes no log, and
// ends a renderer whose page's script heap goes past a bound.
void setEngineSwitches()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QList<QByteArray> given = flags.split(' ');
    auto add = [&](const QByteArray &flag) {
        const QByteArray name = flag.left(flag.indexOf('='));
        const bool present = std::any_of(given.cbegin(), given.cend(), [&](const QByteArray &f) {
            return f == name || f.startsWith(name + '=');
        });
        if (!present)
            flags += (flags.isEmpty() ? "" : " ") + flag;
    };
    add("--disable-gpu");
    add("--disable-background-networking");
    add("--log-level=3");
    add("--js-flags=--max-old-space-size=" + QByteArray::number(scriptHeapMiB));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // The engine's start-up report; QT_LOGGING_RULES still wins when set.
    QLoggingCategory::setFilterRules(u"qt.webenginecontext.info=false"_s);
}

// The variables the engine's switches are set in; what they held when the
// engine was started is put back once it runs, so that programs started
// later from the program (the browser for a link) do not get them.
// HOME among them: while the engine starts it is the private folder, where
// the engine keeps the home folder it looks up once (for the certificate
// store that its first https contact would make under ~/.pki).
constexpr const char *engineVariables[] = {"QTWEBENGINE_CHROMIUM_FLAGS", "HOME"};

struct SavedVariable {
    const char *name;
    bool set;
    QByteArray value;
};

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

// Runs f with the process's standard error on /dev/null: what the engine
// says as it starts (that its sandbox was turned off by the user), and the
// standard error its helper processes inherit as they are started then (the
// zygotes, which start every renderer: a renderer's reports as it dies of
// memory or of its sandbox). The program's own failures go out as before.
template<typename F>
void withQuietStandardError(F f)
{
    const int saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0)
        ::dup2(null, STDERR_FILENO);
    if (null >= 0)
        ::close(null);
    f();
    if (saved >= 0) {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
}

void WebOnlyInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // A data address carries its content in itself: frames may show one. A
    // service worker's script is never fetched: none can register, so none
    // answers for the page.
    const QString scheme = info.requestUrl().scheme();
    if ((scheme != u"http" && scheme != u"https" && scheme != u"data")
        || info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeServiceWorker)
        info.block(true);
}

WebBannerSessionObject::WebBannerSessionObject(QObject *parent)
    : QObject(parent)
{
    // The engine's views draw in software, like the rest of the window: a
    // view drawn with OpenGL would make its window change its surface, that
    // is, be made anew, once the view appears in it.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QList<SavedVariable> saved;
    for (const char *name : engineVariables)
        saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    setEngineSwitches();
    if (m_files.isValid() && QDir().mkpath(m_files.filePath(u"home"_s)))
        qputenv("HOME", QFile::encodeName(m_files.filePath(u"home"_s)));
    // The engine starts with its first profile and reads its switches then.
    withQuietStandardError([this] { delete createProfile(this); });
    for (const SavedVariable &variable : std::as_const(saved)) {
        if (variable.set)
            qputenv(variable.name, variable.value);
        else
            qunsetenv(variable.name);
    }
}

WebBannerSessionObject::~WebBannerSessionObject() = default;

QWebEngineProfile *WebBannerSessionObject::createProfile(QObject *parent)
{
    auto *profile = new QWebEngineProfile(parent); // no storage name: off the record
    // What the engine cannot help writing goes to the program's private
    // folder, removed when the program ends: the folders it makes for an
    // off-the-record profile, and a download's body before it is refused.
    if (m_files.isValid()) {
        profile->setPersistentStoragePath(m_files.filePath(u"storage"_s));
        profile->setCachePath(m_files.filePath(u"cache"_s));
        profile->setDownloadPath(m_files.filePath(u"downloads"_s));
    }
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    profile->setUrlRequestInterceptor(new WebOnlyInterceptor(profile));
    makeSafe(profile->settings());
    // Downloads are refused.
    connect(profile, &QWebEngineProfile::downloadRequested, profile,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
    return profile;
}

QWidget *WebBannerSessionObject::createView(QWidget *parent, WebBannerEvents events)
{
    auto *view = new QWebEngineView(parent);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->setAcceptDrops(false);
    // Every view has a profile of its own, gone with it: each window's page
    // starts as a first visit, with no cookie, storage or cache of another.
    QWebEngineProfile *profile = createProfile(nullptr);
    auto *page = new BannerPage(profile, std::move(events), view);
    // The profile is the view's last child, so that it goes after the page.
    profile->setParent(view);
    page->watchUserInput(view);
    new RendererMemoryGuard(page);
    new PopupBlocker(view);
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
