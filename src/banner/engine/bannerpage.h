#pragma once

#include "banner/engine/silentpage.h"
#include "banner/webbannermodule.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;

namespace Orvela {

class HandOffWindow;

// The page of one banner strip, a silent page. Its top frame goes wherever the
// page sends it on the makers' host (the host and port of the address it
// started with) and nowhere else; its frames go anywhere on the web. Each
// action of the user on the strip may hand one web address to the desktop:
// the first one the page asks for, until a while after the action's release.
// It cannot zoom, keep the focus or flood this process, and a dead renderer counts as a failed page. Reports the completion and failure
// of the page's and of every frame's document.
class BannerPage : public SilentPage
{
    Q_OBJECT
public:
    BannerPage(QWebEngineProfile *profile, WebBannerEvents events, QObject *parent);

    // The strip's one navigation; its host and port are the makers' host.
    void start(const QUrl &address);
    // Notes the user's clicks and keys on view, the web view showing this
    // page: only those let an address go to the desktop.
    void watchUserInput(QWidget *view);

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    // Where the user's last click or key on the strip stands. The page
    // handles an action in its own process; its scripts report when that
    // handling begins. It ends a while after its release (the page may open
    // its address from a timer, a promise or a message), or at the next
    // action, whichever comes first.
    enum class Action {
        None,    // nothing under way: nothing goes to the desktop
        Started, // the user acted; the page has not begun to handle it
        Open,    // the page handles it; its first web address goes to the desktop
        Spent,   // the page handles it; its one address has gone
    };

    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    void installReporters();
    void installClipboardGuard();
    bool onMakersHost(const QUrl &url) const;
    bool acceptTopMove(const QUrl &url, NavigationType type);
    bool handOff(const QUrl &url);
    void beginAction();
    void releaseAction();
    void endAction();
    void dropNewWindow();
    // The action is under way, its address given or not.
    bool acting() const;
    // Moves the focus from inside the strip to the window's next (or
    // previous) control; false when there is none.
    bool leaveStrip(QWidget *from, bool next);
    // Ends the page's renderer; the strip goes offline.
    void endRenderer();

    WebBannerEvents m_events;
    QUrl m_home;
    // The top frame's current load has ended (completed or failed).
    bool m_topEnded = false;
    Action m_action = Action::None;
    // When the action ends: forever until its release.
    QDeadlineTimer m_actionEnd{QDeadlineTimer::Forever};
    QTimer m_actionTimer;
    // An empty window the page opened during the action, until it is sent on.
    QPointer<HandOffWindow> m_newWindow;
    // Marks the reporters' messages; the page's own scripts cannot read it,
    // so they cannot pass for a frame or for the user.
    QString m_token;
    // Console messages in the current second.
    QElapsedTimer m_consoleWindow;
    int m_consoleCount = 0;
    bool m_rendererGone = false;
};

// http and https, the only schemes a banner may load or hand on.
bool isWebAddress(const QUrl &url);

} // namespace Orvela
