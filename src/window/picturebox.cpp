#include "window/picturebox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace Orvela {

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::setFocusIndicatorShown(bool shown)
{
    if (shown == m_focusIndicatorShown)
        return;
    m_focusIndicatorShown = shown;
    if (hasFocus())
        update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // One picture pixel to one logical pixel, never scaled; the widget clips.
    if (!m_picture.isNull())
        painter.drawPixmap(QPoint(0, 0), m_picture);
    if (m_focusIndicatorShown && hasFocus()) {
        // The style's focus frame, inside the box's edge.
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.state |= QStyle::State_KeyboardFocusChange;
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        setFocus(Qt::MouseFocusReason);
    }
    QWidget::mousePressEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (event->button() == Qt::LeftButton && wasPressed && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked(); // last thing done: a handler may end this window
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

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

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    if (!m_pressable || !isPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Space) {
        m_spaceDown = true;
        return;
    }
    Q_EMIT clicked(); // last thing done, as for a click
}

void PictureBox::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_pressable || !isPressKey(event)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->key() != Qt::Key_Space || event->isAutoRepeat() || !m_spaceDown)
        return;
    m_spaceDown = false;
    Q_EMIT clicked();
}

void PictureBox::focusOutEvent(QFocusEvent *event)
{
    m_spaceDown = false; // a Space pressed here and released elsewhere does nothing
    QWidget::focusOutEvent(event);
}

} // namespace Orvela
