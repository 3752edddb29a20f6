#include "banner/engine/handoff.h"

#include "banner/engine/topframepolicy.h"

#include <QWebEngineNewWindowRequest>

namespace Orvela {
namespace {

// How long after the release of a click or key the page may still open
// the action's address: long enough for an ad's timer, promise or message
// between its frames, as long as the engine lets a page open a window after
// the press.
constexpr auto actionAfterRelease = std::chrono::seconds(5);

} // namespace

bool HandOffWindow::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // Its first web address is reported, however it is asked for (an
    // address set, a link, a refresh written into it); it goes nowhere.
    if (isMainFrame && !m_asked && isWebAddress(url)) {
        m_asked = true;
        Q_EMIT addressAsked(url);
    }
    return false;
}

ActionHandOff::ActionHandOff(QWebEnginePage *page, std::function<void(const QUrl &)> openLink)
    : QObject(page)
    , m_page(page)
    , m_openLink(std::move(openLink))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ActionHandOff::end);
}

void ActionHandOff::begin()
{
    end();
    m_action = Action::Started;
}

void ActionHandOff::release()
{
    if (m_action == Action::None || !m_end.isForever())
        return;
    m_end.setRemainingTime(actionAfterRelease);
    m_timer.start(actionAfterRelease);
}

void ActionHandOff::end()
{
    m_action = Action::None;
    m_end = QDeadlineTimer(QDeadlineTimer::Forever);
    m_timer.stop();
    dropNewWindow();
}

void ActionHandOff::pageBegins()
{
    if (m_action == Action::Started)
        m_action = Action::Open;
}

bool ActionHandOff::acting() const
{
    return (m_action == Action::Open || m_action == Action::Spent) && !m_end.hasExpired();
}

bool ActionHandOff::handOff(const QUrl &url)
{
    if (m_action != Action::Open || !acting() || !isWebAddress(url))
        return false;
    m_action = Action::Spent;
    dropNewWindow();
    if (m_openLink)
        m_openLink(url);
    return true;
}

void ActionHandOff::newWindowRequested(QWebEngineNewWindowRequest &request)
{
    // A new window is never opened here. One the page opens while it handles
    // the user's action (the engine, too, sees the user behind it) goes to
    // the desktop, if it is the action's first address; any other is dropped.
    if (!request.isUserInitiated() || m_action != Action::Open || !acting())
        return;
    const QUrl url = request.requestedUrl();
    if (isWebAddress(url)) {
        handOff(url);
        return;
    }
    // One opened empty (the engine names it about:blank, with #blocked when
    // the page gave no address at all) is kept out of sight until the page
    // sends it on.
    const bool empty = url.isEmpty() || (url.scheme() == u"about" && url.path() == u"blank");
    if (empty && !m_newWindow) {
        m_newWindow = new HandOffWindow(m_page->profile(), this);
        connect(m_newWindow, &HandOffWindow::addressAsked, this, &ActionHandOff::handOff);
        request.openIn(m_newWindow);
    }
}

void ActionHandOff::dropNewWindow()
{
    if (m_newWindow)
        m_newWindow->deleteLater();
    m_newWindow = nullptr;
}

} // namespace Orvela
