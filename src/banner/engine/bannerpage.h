#pragma once

#include "banner/engine/consoleguard.h"
#include "banner/engine/pagescripts.h"
#include "banner/engine/silentpage.h"
#include "banner/engine/topframepolicy.h"
#include "banner/webbannermodule.h"

class QWebEngineLoadingInfo;

namespace Orvela {

class ActionHandOff;
class LinkWalk;

// The page of one banner strip, a silent page. Its top frame goes wherever the
// page sends it on the makers' host (TopFramePolicy) and nowhere else; its
// frames go anywhere on the web. Each action of the user on the strip may
// hand one web address to the desktop (ActionHandOff). It cannot flood this
// process (ConsoleGuard), and a dead renderer counts as a failed page.
// Reports the completion and failure of the page's and of every frame's
// document, as its scripts (PageScripts) and its load signals tell them.
class BannerPage : public SilentPage
{
    Q_OBJECT
public:
    BannerPage(QWebEngineProfile *profile, WebBannerEvents events, QObject *parent);

    // The strip's one navigation; its host and port are the makers' host.
    void start(const QUrl &address);
    // Notes the user's clicks and keys on view, the web view showing this
    // page: only those let an address go to the desktop. Tab and Shift+Tab
    // walk the page's links there (LinkWalk).
    void watchUserInput(QWidget *view);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onReport(const PageReportMessage &report);
    // What becomes of a move of the top frame.
    enum class TopMove { Follow, HandedOff, Refused };
    TopMove topMove(const QUrl &url, NavigationType type);
    // Ends the page's renderer; the strip goes offline.
    void endRenderer();

    WebBannerEvents m_events;
    TopFramePolicy m_topFrame;
    // The top frame's current load has ended (completed or failed).
    bool m_topEnded = false;
    ActionHandOff *m_action;
    LinkWalk *m_links;
    PageScripts m_scripts;
    ConsoleGuard m_console;
    bool m_rendererGone = false;
};

} // namespace Orvela
