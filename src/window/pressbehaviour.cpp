/*
 * Filters a control's events and turns a completed press into clicked(). eventFilter follows the
 * mouse itself and hands keys to onKey; m_mouseDown and m_spaceDown remember a press until its
 * release. Mouse and key presses emit directly, while press() goes through the event loop.
 */
#include "window/pressbehaviour.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace Orvela {
namespace {

bool isPressKey(const QKeyEvent *event)
{
    // Keypad Enter carries the keypad modifier; no other modifier presses.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier
           && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
               || event->key() == Qt::Key_Enter);
}

} // namespace

PressBehaviour::PressBehaviour(QWidget *control)
    : QObject(control)
{
    // Qt runs the filter installed last first, so one added after this sees each event earlier.
    control->installEventFilter(this);
}

PressBehaviour *PressBehaviour::of(const QObject *control)
{
    return control->findChild<PressBehaviour *>(QString(), Qt::FindDirectChildrenOnly);
}

void PressBehaviour::press()
{
    // With this as the context, the pending call is dropped if the control is destroyed first.
    QTimer::singleShot(0, this, &PressBehaviour::clicked);
}

bool PressBehaviour::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Pressing another button while the left one is held clears the flag, so that release no
        // longer clicks.
        m_mouseDown = static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        const bool wasDown = std::exchange(m_mouseDown, false);
        if (mouse->button() == Qt::LeftButton && wasDown
            && static_cast<const QWidget *>(watched)->rect().contains(mouse->position().toPoint())) {
            Q_EMIT clicked(); // last thing done: a handler may end this window
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return onKey(static_cast<const QKeyEvent *>(event));
    case QEvent::FocusOut:
        m_spaceDown = false; // a Space pressed here and released elsewhere does nothing
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool PressBehaviour::onKey(const QKeyEvent *key)
{
    if (!isPressKey(key))
        return false;
    // Repeats are consumed, not passed on, so the control never sees a held press key.
    if (key->isAutoRepeat())
        return true;
    const bool space = key->key() == Qt::Key_Space;
    // Space only arms the flag here and emits on its release; Return and Enter emit at once, and
    // their release is just consumed.
    if (key->type() == QEvent::KeyPress && space)
        m_spaceDown = true;
    else if (key->type() == QEvent::KeyPress || (space && std::exchange(m_spaceDown, false)))
        Q_EMIT clicked(); // last thing done, as for a click
    return true;
}

} // namespace Orvela
