#include "window/picturebox.h"

#include "window/focusring.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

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
        // What the box shows unfocused: its background, its picture on top.
        QImage beneath(size(), QImage::Format_RGB32);
        beneath.fill(palette().color(QPalette::Window));
        QPainter below(&beneath);
        if (!m_picture.isNull())
            below.drawPixmap(QPoint(0, 0), m_picture);
        below.end();
        drawFocusRing(painter, beneath);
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

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    if (!m_pressable || !KeyPress::isPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (m_keyPress.pressed(event))
        Q_EMIT clicked(); // last thing done, as for a click
}

void PictureBox::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_pressable || !KeyPress::isPressKey(event)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (m_keyPress.released(event))
        Q_EMIT clicked();
}

void PictureBox::focusOutEvent(QFocusEvent *event)
{
    m_keyPress.reset();
    QWidget::focusOutEvent(event);
}

} // namespace Orvela
