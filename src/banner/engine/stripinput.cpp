#include "banner/engine/stripinput.h"

#include "banner/engine/handoff.h"
#include "banner/engine/linkwalk.h"

#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace Orvela {
namespace {

// The next (or previous) control of the window after the strip in the focus
// chain, skipping the strip and everything inside it.
QWidget *focusAfter(QWidget *strip, bool next)
{
    QWidget *w = strip;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == strip)
            return nullptr;
        if (strip->isAncestorOf(w) || w->window() != strip->window())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()
            && !w->focusProxy())
            return w;
    }
}

// Moves the focus from inside the strip to the window's next (or previous)
// control; false when there is none. The strip is the widget the engine's
// view sits in.
bool leaveStrip(QWidget *from, bool next)
{
    QWidget *strip = from;
    while (strip && !strip->inherits("QWebEngineView"))
        strip = strip->parentWidget();
    if (strip && strip->parentWidget())
        strip = strip->parentWidget();
    if (!strip)
        return false;
    QWidget *target = focusAfter(strip, next);
    if (!target)
        return false;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// A dialog of the engine (the colour picker of an input) never shows over
// the key: it is kept off the screen, not modal, and refused.
void refuseDialog(QObject *watched)
{
    if (auto *dialog = qobject_cast<QDialog *>(watched)) {
        dialog->setAttribute(Qt::WA_DontShowOnScreen);
        dialog->setWindowModality(Qt::NonModal);
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }
}

} // namespace

StripInput::StripInput(QWidget *view, ActionHandOff *action, LinkWalk *links)
    : WidgetTreeFilter(view)
    , m_action(action)
    , m_links(links)
{
}

bool StripInput::filter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_action->begin();
        break;
    case QEvent::MouseButtonRelease:
        m_action->release();
        break;
    case QEvent::KeyRelease:
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            m_action->release();
        break;
    // The user goes elsewhere: the action ends here, and the walk through
    // the links, unless only the window went to the back.
    case QEvent::FocusOut:
        m_action->end();
        if (const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_links->reset();
        break;
    case QEvent::FocusIn:
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::BacktabFocusReason)
            m_links->enterFromEnd();
        break;
    case QEvent::Wheel:
        // Ctrl and the wheel would zoom the page.
        return static_cast<QWheelEvent *>(event)->modifiers() & Qt::ControlModifier;
    case QEvent::NativeGesture:
        return true;
    case QEvent::Polish:
        refuseDialog(watched);
        break;
    case QEvent::KeyPress:
        return keyPress(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
    default:
        break;
    }
    return false;
}

bool StripInput::keyPress(QWidget *watched, const QKeyEvent *key)
{
    // Tab and Shift+Tab go to the next link, or leave the strip, whatever
    // the page does with keys.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        const bool next = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        if (m_links->step(next) || leaveStrip(watched, next))
            return true;
    }
    // Zoom keys never reach the engine.
    if ((key->modifiers() & Qt::ControlModifier)
        && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus
            || key->key() == Qt::Key_Equal || key->key() == Qt::Key_0))
        return true;
    // A new action; one under way gives way to it.
    if (!key->isAutoRepeat())
        m_action->begin();
    return false;
}

} // namespace Orvela
