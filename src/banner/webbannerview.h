#pragma once

#include "banner/bannerview.h"
#include "banner/webbannermodule.h"

#include <QPointer>
#include <QStringList>

namespace Orvela {

class WebBannerSession;

// The web engine behind every banner strip of the program. It loads the
// engine module when the first strip needs it, after that strip's window has
// been painted, and owns the engine's session (the one off-the-record
// profile). It must outlive every banner view it made.
class WebBannerEngine : public QObject
{
    Q_OBJECT
public:
    // moduleDirs: the folders searched for the module, in order.
    explicit WebBannerEngine(QStringList moduleDirs = defaultModuleDirs(), QObject *parent = nullptr);
    ~WebBannerEngine() override;

    // Next to the program, then the library folder of an installed program.
    static QStringList defaultModuleDirs();

    // Whether the engine may start in this process (engineMayStart).
    static bool canStartEngine();

    // Makes WebBannerView instances of this engine.
    BannerViewFactory factory();

    // The session, loading the module and starting the engine on first use;
    // nullptr when the engine may not start here, or when its module cannot
    // be loaded: a broken install, written to standard error.
    WebBannerSession *session();
    // Why session() is nullptr.
    QString errorString() const { return m_error; }

    // A window is left: the engine's view of its strip, web, is stopped at
    // once and taken out of the window; it is deleted after the next
    // window's first paint, so that the next window is not kept waiting for
    // it, or at the next turn of the event loop when no window comes.
    void retire(QWidget *web);
    // Deletes the views retired so far.
    void deleteRetired();
    // A strip that has not been painted yet is on its way: the views retired
    // meanwhile wait for its first paint.
    void stripAwaitsPaint() { ++m_awaitingPaint; }
    void stripPainted();

private:
    void deleteRetiredUnlessAwaited();
    // Loads the module and makes the session; what failed on the way.
    QStringList loadSession(const QString &filesFolder);

    QStringList m_moduleDirs;
    QObject *m_sessionObject = nullptr;
    WebBannerSession *m_session = nullptr;
    bool m_tried = false;
    QString m_error;
    QList<QPointer<QWidget>> m_retired;
    int m_awaitingPaint = 0;
};

// WebBrowser1 on the web engine. The engine's view, and with the first one
// the engine itself, is made only after the window's first paint, so that the
// engine never delays a window; until then the strip stays in loading, and
// the navigation asked for meanwhile is started then. When the engine cannot
// be started the strip goes offline, as when the page cannot be loaded.
class WebBannerView : public BannerView
{
    Q_OBJECT
public:
    WebBannerView(WebBannerEngine *engine, QWidget *parent);
    ~WebBannerView() override;

    void navigate(const QUrl &address) override;
    void end() override;

    // The engine's view inside this one, once it exists.
    QWidget *engineView() const { return m_web; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void startEngine();
    // What the engine's view reports, to this view while it lives.
    WebBannerEvents events();
    void notePainted();

    QPointer<WebBannerEngine> m_engine;
    QPointer<QWidget> m_web;
    QUrl m_pending;
    bool m_painted = false;
    bool m_starting = false;
    bool m_ended = false;
};

} // namespace Orvela
