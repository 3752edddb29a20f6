#pragma once

#include <QtPlugin>
#include <QUrl>

#include <functional>

class QObject;
class QWidget;

namespace Orvela {

// The most memory one banner's renderer may hold (resident, its own and what
// it shares with the program): far above what a banner page needs, script
// heap, pictures and canvases together, and above the 550 MiB that the
// document of a 20 MB page takes at its height. A renderer past it is ended
// and its strip goes offline.
inline constexpr int rendererMemoryMiB = 768;

// The most work one banner's page may do over any window of time, as a
// browser bounds a heavy ad: the CPU of its renderer, every thread of it
// (scripts, workers, layout, drawing), and the bytes it receives over the
// network. A page past a bound is ended and its strip goes offline.
struct PageWorkBound {
    int windowMs;
    int cpuMs;
    qint64 networkBytes;
};
// While the strip shows the page: half a core over half a minute, and 40 %
// of one over ten minutes, above twice what an animated advert drawn in
// software takes (17 %); no bound in all, for a strip looked at for an
// hour. 4 MB at once and 8 MB over ten minutes: an advert rotated every
// 30 s fetches a tenth of that.
inline constexpr PageWorkBound shownPageBounds[] = {
    {30'000, 15'000, 4LL << 20},
    {600'000, 240'000, 8LL << 20},
};
// Behind the offline picture a page needs next to nothing: its timers and
// a frame's later load.
inline constexpr PageWorkBound hiddenPageBounds[] = {
    {5'000, 1'000, 1LL << 20},
};
// The most memory the program's own process may take on for a banner's page
// (over the lowest it has been): what the engine keeps there for the page's
// storage. A banner stores next to nothing (a cookie, a few values); a page
// loading grows the program by a few megabytes. Past it the page's renderer
// is ended and its strip goes offline.
inline constexpr int programMemoryMiB = 128;

// What the banner strip hears from the engine's web view.
struct WebBannerEvents {
    std::function<void()> documentComplete; // the page or a frame in it
    std::function<void()> navigateError;    // the page or a frame in it
    std::function<void(const QUrl &)> openLink; // an http(s) link the user clicked
};

// The engine side of the banner strips, shared by all of them: it holds the
// program's one web profile. Created by the module, owned by the program.
class WebBannerSession
{
public:
    virtual ~WebBannerSession() = default;

    // A web view filling parent, reporting to events.
    virtual QWidget *createView(QWidget *parent, WebBannerEvents events) = 0;
    // Starts one navigation of a view made by createView.
    virtual void navigate(QWidget *view, const QUrl &address) = 0;
    // Ends the page of a view made by createView at once, out of sight: it
    // runs no script or timer any more, loads nothing and draws nothing. The
    // view itself may be released later, when that keeps no one waiting.
    virtual void stop(QWidget *view) = 0;
    // Deletes a stopped view, its page, its profile and its renderer.
    virtual void release(QWidget *view) = 0;
};

// The root object of the web engine module. The module is loaded at run time
// so that the engine's libraries stay out of the program's start.
class WebBannerModule
{
public:
    virtual ~WebBannerModule() = default;

    // Starts the engine. The returned object is a child of owner and is the
    // WebBannerSession; every view must be gone before it is deleted. It
    // makes filesFolder (EngineStartup::filesFolder) for what the engine
    // cannot help writing, and removes it as it goes; none when empty.
    virtual QObject *createSession(QObject *owner, const QString &filesFolder) = 0;
};

} // namespace Orvela

#define OrvelaWebBannerModule_iid "tr.com.zerkavo.orvela.WebBannerModule/2"
Q_DECLARE_INTERFACE(Orvela::WebBannerModule, OrvelaWebBannerModule_iid)
Q_DECLARE_INTERFACE(Orvela::WebBannerSession, "tr.com.zerkavo.orvela.WebBannerSession/2")
