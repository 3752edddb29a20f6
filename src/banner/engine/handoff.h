#pragma once

#include "banner/engine/silentpage.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWebEngineNewWindowRequest;

namespace Orvela {

// A window the banner page opened empty while it handled the user's action,
// to send it on afterwards (it sets the window's address, or writes a
// forward into it). Never shown, it loads nothing and only reports the first
// web address it is sent to.
class HandOffWindow : public SilentPage
{
    Q_OBJECT
public:
    using SilentPage::SilentPage;

Q_SIGNALS:
    void addressAsked(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    bool m_asked = false;
};

// Where the user's last click or key on the strip stands, and the one web
// address it may hand to the desktop: the first one the page asks for, until
// a while after the action's release, or the next action. The page handles
// an action in its own process; its scripts report when that handling
// begins. A child of the page.
class ActionHandOff : public QObject
{
    Q_OBJECT
public:
    ActionHandOff(QWebEnginePage *page, std::function<void(const QUrl &)> openLink);

    // A press: a new action; one under way gives way to it.
    void begin();
    // Its release: the page has a while longer to give its address.
    void release();
    // The user went elsewhere, or the page has a new top document.
    void end();
    // The page's scripts report that the page handles the action.
    void pageBegins();
    // The action is under way, its address given or not.
    bool acting() const;
    // Hands url to the desktop if it is the action's first web address.
    bool handOff(const QUrl &url);
    // A window the page opens: its address goes to the desktop, or one opened
    // empty is kept out of sight until the page sends it on.
    void newWindowRequested(QWebEngineNewWindowRequest &request);

private:
    enum class Action {
        None,    // nothing under way: nothing goes to the desktop
        Started, // the user acted; the page has not begun to handle it
        Open,    // the page handles it; its first web address goes to the desktop
        Spent,   // the page handles it; its one address has gone
    };

    void dropNewWindow();

    QWebEnginePage *m_page;
    std::function<void(const QUrl &)> m_openLink;
    Action m_action = Action::None;
    // When the action ends: forever until its release.
    QDeadlineTimer m_end{QDeadlineTimer::Forever};
    QTimer m_timer;
    // An empty window the page opened during the action, until it is sent on.
    QPointer<HandOffWindow> m_newWindow;
};

} // namespace Orvela
