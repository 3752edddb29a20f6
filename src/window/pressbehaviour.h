#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace Orvela {

// Makes a control that does something when clicked react as a push button
// does: to a left click released inside it; from the keyboard to Return and
// keypad Enter on the key press and Space on its release, with no modifier,
// a held key's repeats doing nothing; and to assistive technology's press.
// Each emits clicked(). Other keys and clicks go on to the control.
class PressBehaviour : public QObject
{
    Q_OBJECT
public:
    // Watches the control, whose child it becomes. Made before any filter
    // that must see an event before the control acts.
    explicit PressBehaviour(QWidget *control);

    // The control's press behaviour; nullptr for one that is not pressed.
    static PressBehaviour *of(const QObject *control);

    // Assistive technology's press. clicked() comes from the event loop, as
    // a click's does, so that a message box it opens does not block the caller.
    void press();

Q_SIGNALS:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool onKey(const QKeyEvent *key);

    bool m_mouseDown = false;
    bool m_spaceDown = false;
};

} // namespace Orvela
