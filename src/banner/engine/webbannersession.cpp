#include "banner/engine/webbannersession.h"

#include "banner/engine/bannerpage.h"
#include "banner/engine/engineworkarounds.h"
#include "banner/engine/heavypageguard.h"
#include "banner/engine/pageclipboard.h"
#include "banner/engine/permissionrefusal.h"
#include "banner/engine/popupblocker.h"
#include "banner/engine/programmemoryguard.h"
#include "banner/engine/rendererhandle.h"
#include "banner/engine/renderermemoryguard.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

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
    // A data address carries its content in itself: frames may show one. A
    // service worker's script is never fetched: none can register, so none
    // answers for the page.
    const QString scheme = info.requestUrl().scheme();
    if ((scheme != u"http" && scheme != u"https" && scheme != u"data")
        || info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeServiceWorker)
        info.block(true);
}

WebBannerSessionObject::WebBannerSessionObject(QObject *parent, const QString &filesFolder)
    : QObject(parent)
    , m_files(filesFolder)
{
    drawEngineInSoftware();
    // The engine starts with its first profile and reads its switches then.
    startEngineQuietly([this] { delete createProfile(this); });
    endBeforeEngineExitHandlers();
    new PageClipboardEraser(this);
    m_programMemory = new ProgramMemoryGuard(this);
}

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
    new HeavyPageGuard(page, view);
    m_programMemory->watch(page);
    new PermissionRefusal(page);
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

void WebBannerSessionObject::stop(QWidget *view)
{
    auto *web = qobject_cast<QWebEngineView *>(view);
    if (!web)
        return;
    QWebEnginePage *page = web->page();
    // Its renderer first, stopped as a process: from here on the page runs
    // no script or timer, and draws and sends nothing; nor does it answer
    // what follows with work of its own while the next window is made.
    if (const qint64 pid = page->renderProcessPid(); pid > 0)
        (new RendererHandle(pid, web))->stop();
    // Then in the engine: scripts off, so that nothing of the page answers
    // its own end, out of sight, no load under way, and the page frozen in
    // every process it runs in (a renderer the engine starts for it later
    // included).
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    web->hide();
    page->triggerAction(QWebEnginePage::Stop);
    page->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
}

void WebBannerSessionObject::release(QWidget *view)
{
    // Its renderer is ended too: a stopped renderer would never take the
    // page's end, and one kept busy by its page not in time. It was held
    // when the page was stopped (or is held now, while the page still holds
    // it), and is ended once the page is gone: the engine draws the view's
    // last frame anew as its renderer goes, from another thread, and Qt 6.4
    // lets that frame reach a view in mid-deletion (pure virtual method
    // called).
    std::unique_ptr<RendererHandle> renderer(
        view->findChild<RendererHandle *>(QString(), Qt::FindDirectChildrenOnly));
    if (renderer)
        renderer->setParent(nullptr);
    if (!renderer || !renderer->held()) // none held: the one the page has now
        if (auto *web = qobject_cast<QWebEngineView *>(view))
            renderer = std::make_unique<RendererHandle>(web->page()->renderProcessPid(), nullptr);
    delete view;
    if (renderer)
        renderer->end();
}

} // namespace Orvela
