/*
 * Turns the buttons of the step window into queued moves through the key, with at most one window
 * owned at a time. A press passes accepts(), is looked up in the key's transitions, and ends in
 * requestTransition(), in a modal message or in nothing. runTransition() later destroys the old
 * window, builds the next one and emits finished() when none is left. m_transitionPending and
 * m_inMessage hold back further presses, and a move asked for during a message waits until its box
 * has closed.
 */
#include "navigation/keynavigator.h"

#include "key/stepcontent.h"
#include "key/transitions.h"

#include <QMessageBox>
#include <QPointer>

#include <exception>

namespace Orvela {

KeyNavigator::KeyNavigator(WindowContext context, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
{
}

KeyNavigator::~KeyNavigator() = default;

void KeyNavigator::start()
{
    requestTransition(rootStep);
}

bool KeyNavigator::accepts(const StepWindow *window) const
{
    // Once an action is under way, the window it leaves takes no more.
    return window && window == m_current.get() && !m_transitionPending;
}

void KeyNavigator::onNext(StepWindow *window, FocusIndicator focusIndicator)
{
    if (!accepts(window) || m_inMessage)
        return;

    const std::optional<QString> chosenTag = window->chosenTag();
    if (!chosenTag) {
        showMessage(Message::NoSelection);
        return;
    }

    // The tag is read as a branch number; any other does nothing.
    bool isNumber = false;
    // Blanks around the tag are dropped, so " 2 " asks for branch 2; a number without a branch,
    // such as 7, gives Kind::None and falls through both cases below.
    const int chosen = chosenTag->trimmed().toInt(&isNumber);
    if (!isNumber)
        return;
    const Branch branch = branchOf(window->step().id, chosen);
    if (branch.kind == Branch::Kind::Enter)
        requestTransition(branch.target, focusIndicator);
    else if (branch.kind == Branch::Kind::UnderConstruction)
        showMessage(Message::UnderConstruction);
}

void KeyNavigator::onBack(StepWindow *window, FocusIndicator focusIndicator)
{
    if (!accepts(window) || m_inMessage)
        return;
    // The root step has no parent, so Back does nothing there.
    if (const std::optional<StepId> parent = parentOf(window->step().id))
        requestTransition(*parent, focusIndicator);
}

void KeyNavigator::onClose(StepWindow *window)
{
    // Unlike Next and Back, a close is also taken while a message is up.
    if (!accepts(window))
        return;
    requestTransition(std::nullopt);
}

void KeyNavigator::end()
{
    // Goes past accepts() and overwrites a move already pending: a step about to be entered
    // becomes a plain leave. Ending the box then lets exec() return in showMessage(), which queues
    // the move.
    requestTransition(std::nullopt);
    if (m_message)
        m_message->done(QMessageBox::Ok);
}

void KeyNavigator::requestTransition(std::optional<StepId> target, FocusIndicator focusIndicator)
{
    // The transition runs from the event loop, never inside a handler of the
    // window that it unloads.
    m_transitionPending = true;
    m_pendingTarget = std::move(target);
    m_pendingFocusIndicator = focusIndicator;
    if (!m_inMessage)
        QMetaObject::invokeMethod(this, &KeyNavigator::runTransition, Qt::QueuedConnection);
}

void KeyNavigator::runTransition()
{
    // When two calls were queued, the first clears the flag and the second does nothing.
    if (!m_transitionPending || m_inMessage)
        return;
    // Cleared before the window work, so that a request made during it counts as new and is not
    // wiped afterwards.
    m_transitionPending = false;
    const std::optional<StepId> target = std::exchange(m_pendingTarget, std::nullopt);
    const FocusIndicator focusIndicator = std::exchange(m_pendingFocusIndicator, FocusIndicator::Hidden);
    try {
        leave();
        if (target)
            enter(*target, focusIndicator);
    } catch (const std::exception &e) {
        // A window that failed while loading is dropped before failed() goes out, and finished()
        // does not follow.
        m_current.reset();
        Q_EMIT failed(QString::fromLocal8Bit(e.what()));
        return;
    }
    if (!m_current)
        Q_EMIT finished();
}

void KeyNavigator::leave()
{
    m_current.reset();
}

void KeyNavigator::enter(StepId step, FocusIndicator focusIndicator)
{
    m_current = std::make_unique<StepWindow>(stepContent(step), m_context, focusIndicator);
    StepWindow *window = m_current.get();
    connect(window, &StepWindow::nextClicked, this,
            [this, window](FocusIndicator focus) { onNext(window, focus); });
    connect(window, &StepWindow::backClicked, this,
            [this, window](FocusIndicator focus) { onBack(window, focus); });
    connect(window, &StepWindow::closeClicked, this, [this, window] { onClose(window); });
    connect(window, &StepWindow::closeRequested, this, [this, window] { onClose(window); });
    // The connections come first, so a signal sent while loading or showing already has its
    // handler.
    window->load();
    window->show();
}

void KeyNavigator::showMessage(Message message)
{
    QPointer<StepWindow> window = m_current.get();
    const MessageText &text = messageText(message);
    // Parented to the step window, modal: the window takes no input meanwhile.
    QPointer<QMessageBox> box = new QMessageBox(
        text.icon == MessageText::Icon::Stop ? QMessageBox::Critical : QMessageBox::Information,
        text.title.toString(), text.prompt.toString(), QMessageBox::Ok, window);
    box->setWindowModality(Qt::ApplicationModal);
    m_inMessage = true;
    m_message = box;
    box->exec();
    m_inMessage = false;
    // exec() runs an event loop in which the box may be destroyed; the pointer is then null, and
    // deleting null does nothing.
    delete box.data();
    // A close that came while the message was up is carried out now.
    if (m_transitionPending)
        QMetaObject::invokeMethod(this, &KeyNavigator::runTransition, Qt::QueuedConnection);
}

} // namespace Orvela
