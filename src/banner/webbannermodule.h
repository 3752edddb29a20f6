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
