#pragma once

class QKeyEvent;

namespace Orvela {

// Presses a control from the keyboard as a push button is pressed: Return
// and keypad Enter on the key press, Space on its release; a held key's
// repeats do nothing.
class KeyPress
{
public:
    // Whether the key presses; nothing else is the control's to take.
    static bool isPressKey(const QKeyEvent *event);

    // For a press key: whether the control is pressed now.
    bool pressed(const QKeyEvent *event);
    bool released(const QKeyEvent *event);
    // The focus went: a Space pressed here and released elsewhere does nothing.
    void reset() { m_spaceDown = false; }

private:
    bool m_spaceDown = false;
};

} // namespace Orvela
