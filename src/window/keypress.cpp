/*
 * Decides from key events when a control is pressed, with m_spaceDown carrying a Space from its
 * press to its release. isPressKey has to be asked first, because pressed() answers true for
 * whatever first press is not Space.
 */
#include "window/keypress.h"

#include <QKeyEvent>

namespace Orvela {

bool KeyPress::isPressKey(const QKeyEvent *event)
{
    // Keypad Enter carries the keypad modifier; no other modifier presses.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier
           && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
               || event->key() == Qt::Key_Enter);
}

bool KeyPress::pressed(const QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return false;
    if (event->key() == Qt::Key_Space) {
        m_spaceDown = true;
        return false;
    }
    return true;
}

bool KeyPress::released(const QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space || event->isAutoRepeat() || !m_spaceDown)
        return false;
    // Cleared here so that one Space press counts once.
    m_spaceDown = false;
    return true;
}

} // namespace Orvela
