#include "banner/engine/webbannersession.h"

#include "banner/engine/bannerpage.h"
#include "banner/engine/popupblocker.h"
#include "banner/engine/rendererhandle.h"
#include "banner/engine/renderermemoryguard.h"
#include "banner/sessionbus.h"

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

#include <cstdlib>
#include <memory>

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
// software anyway), makes no network contact of its own, writes no log, has
// no sound, and ends a renderer whose page's script heap goes past a bound.
void setEngineSwitches()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    QList<QByteArray> given = flags.split(' ');
    given.removeAll(QByteArray());
    auto add = [&](const QByteArray &flag) {
        const qsizetype equals = flag.indexOf('=');
        const QByteArray name = equals < 0 ? flag : flag.left(equals);
        const bool present = std::any_of(given.cbegin(), given.cend(), [&](const QByteArray &f) {
            return f == name || f.startsWith(name + '=');
        });
        if (!present)
            flags += (flags.isEmpty() ? "" : " ") + flag;
    };
    add("--disable-gpu");
    // One zygote, the one that starts the renderers in the sandbox. The
    // other would start the helpers that run outside it, and there are none:
    // the network and audio services run in this process. It would cost a
    // process as large as the engine's library, and the time to start it.
    add("--no-unsandboxed-zygote");
    add("--disable-background-networking");
    add("--log-level=3");
    // No audio output at all: the pages are muted, and an output would
    // reach the sound server and write its files for nothing.
    add("--disable-audio-output");
    // The audio service in this process, where that switch is read, not in
    // a helper process of its own, which would not get it.
    const QByteArray disabled = "--disable-features=";
    const auto features = std::find_if(given.cbegin(), given.cend(),
                                       [&](const QByteArray &f) { return f.startsWith(disabled); });
    if (features == given.cend())
        add(disabled + "AudioServiceOutOfProcess");
    else if (!features->split(',').contains("AudioServiceOutOfProcess"))
        flags.replace(*features, *features + ",AudioServiceOutOfProcess");
    add("--js-flags=--max-old-space-size=" + QByteArray::number(scriptHeapMiB));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// What the engine's switches are set in, put back as it was once the engine
// runs, so that the programs it starts later do not get them either.
constexpr const char *switchVariables[] = {"QTWEBENGINE_CHROMIUM_FLAGS", "QT_XCB_GL_INTEGRATION",
                                           "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"};

// The engine asks the window system whether OpenGL may be used from its
// threads as it starts, which would load the OpenGL driver (on X through the
// GLX or EGL integration, on Wayland through EGL) only to be told what is
// never used: its views draw in software. The window system's OpenGL is
// turned off while it starts; the window system reads the variables once,
// when OpenGL is first asked for, and nothing of the program draws with it.
void turnOffWindowSystemOpenGL()
{
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
}

// The engine's start-up report; while it starts, the engine's and Wayland's
// reports that there is no OpenGL, which is what it is meant to find.
// QT_LOGGING_RULES still wins when set.
constexpr auto quietStartRules =
    "qt.webenginecontext.info=false\ndefault.warning=false\nqt.qpa.wayland.warning=false"_L1;
constexpr auto quietRules = "qt.webenginecontext.info=false"_L1;

// What the engine reads, as long as it runs, from the process's
// environment: HOME, where NSS makes its certificate store (~/.pki/nssdb)
// on the first https contact, the sound client's folder, and the session
// bus, which the engine's libraries start one for (dbus-launch, a
// dbus-daemon that outlives the program) when there is none. Set while the
// session lives, put back as it was after. The browser and mail program
// get the user's own environment (linkler::userEnvironment).
constexpr const char *runVariables[] = {"HOME", "DBUS_SESSION_BUS_ADDRESS", "PULSE_RUNTIME_PATH"};

template<typename It>
QList<SavedVariable> saveVariables(It first, It last)
{
    QList<SavedVariable> saved;
    for (; first != last; ++first)
        saved.append({*first, qEnvironmentVariableIsSet(*first), qgetenv(*first)});
    return saved;
}

void restoreVariables(const QList<SavedVariable> &saved)
{
    for (const SavedVariable &variable : saved) {
        if (variable.set)
            qputenv(variable.name, variable.value);
        else
            qunsetenv(variable.name);
    }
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

// Where the program ends by exit() while the engine runs (Qt's X platform
// does so when its connection to the X server breaks), no destructor runs:
// the private folder of the session then goes at exit (the renderers
// stopped and not yet ended go then too: RendererHandle).
QString &folderToRemoveAtExit()
{
    static QString path;
    return path;
}

void removeFolderAtExit()
{
    if (!folderToRemoveAtExit().isEmpty())
        QDir(folderToRemoveAtExit()).removeRecursively();
}

// exit() while the application still runs is Qt's X platform giving up on a
// lost X server, with status 1. The engine's own exit handlers would then
// join its threads while they still run, and crash now and then: the folder
// goes and the process ends at once.
void endAtOnceWhileRunning()
{
    if (!QCoreApplication::instance())
        return;
    removeFolderAtExit();
    ::_exit(1);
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
    const QList<SavedVariable> switches = saveVariables(std::begin(switchVariables), std::end(switchVariables));
    m_runVariables = saveVariables(std::begin(runVariables), std::end(runVariables));
    setEngineSwitches();
    turnOffWindowSystemOpenGL();
    if (m_files.isValid() && QDir().mkpath(m_files.filePath(u"home"_s)))
        qputenv("HOME", QFile::encodeName(m_files.filePath(u"home"_s)));
    // Where the sound client makes its folder, were it asked for one after
    // all (with the sandbox on, the engine still starts it once).
    if (m_files.isValid())
        qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(m_files.filePath(u"pulse"_s)));
    startNoSessionBus();
    if (m_files.isValid()) {
        folderToRemoveAtExit() = m_files.path();
        static const int registered = std::atexit(removeFolderAtExit);
        Q_UNUSED(registered);
    }
    // The engine starts with its first profile and reads its switches then.
    QLoggingCategory::setFilterRules(quietStartRules);
    withQuietStandardError([this] { delete createProfile(this); });
    // After the engine's own exit handlers, so that it runs before them.
    static const int endsAtOnce = std::atexit(endAtOnceWhileRunning);
    Q_UNUSED(endsAtOnce);
    QLoggingCategory::setFilterRules(quietRules);
    restoreVariables(switches);
}

WebBannerSessionObject::~WebBannerSessionObject()
{
    restoreVariables(m_runVariables);
    folderToRemoveAtExit().clear();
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
    // when the page was stopped, and is ended once the page is gone: the
    // engine draws the view's last frame anew as its renderer goes, from
    // another thread, and Qt 6.4 lets that frame reach a view in
    // mid-deletion (pure virtual method called).
    std::unique_ptr<RendererHandle> renderer(
        view->findChild<RendererHandle *>(QString(), Qt::FindDirectChildrenOnly));
    if (renderer)
        renderer->setParent(nullptr);
    if (!renderer || !renderer->held()) // none held: the one the page has now
        if (auto *web = qobject_cast<QWebEngineView *>(view))
            renderer = std::make_unique<RendererHandle>(web->page()->renderProcessPid(), nullptr);
    if (renderer && !renderer->held()) {
        renderer->end(); // by number: while the page still holds it
        renderer.reset();
    }
    delete view;
    if (renderer)
        renderer->end();
}

} // namespace Orvela
