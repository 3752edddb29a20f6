#pragma once

#include "banner/webbannermodule.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QWebEnginePage>

class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;

namespace Orvela {

// The page of one banner strip. The remote page is untrusted: it opens no
// window or dialog, gets no permission, and cannot move the strip to another
// address. It is muted, cannot zoom, keep the focus or flood this process,
// and a dead renderer counts as a failed page. Reports the completion and
// failure of the page's and of every frame's document.
class BannerPage : public QWebEnginePage
{
    Q_OBJECT
public:
    BannerPage(QWebEngineProfile *profile, WebBannerEvents events, QObject *parent);

    // The strip's one navigation.
    void start(const QUrl &address);
    // Notes the user's clicks and keys on view, the web view showing this
    // page: only those let a link go to the desktop.
    void watchUserInput(QWidget *view);

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;

private:
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    void installFrameReporter();
    void installClipboardGuard();
    void openOutside(const QUrl &url);
    // Moves the focus from inside the strip to the window's next (or
    // previous) control; false when there is none.
    bool leaveStrip(QWidget *from, bool next);
    // Ends the page's renderer; the strip goes offline.
    void endRenderer();

    WebBannerEvents m_events;
    // Until when a link may go to the desktop after the user's last action.
    QDeadlineTimer m_userAction;
    // Marks the frame reporter's messages; the page's own scripts cannot
    // read it, so they cannot pass for a frame.
    QString m_token;
    // Console messages in the current second.
    QElapsedTimer m_consoleWindow;
    int m_consoleCount = 0;
    bool m_rendererGone = false;
};

// http and https, the only schemes a banner may load or hand on.
bool isWebAddress(const QUrl &url);

} // namespace Orvela
