#include "window/textlabel.h"

#include "window/focusring.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace Orvela {

TextLabel::TextLabel(QWidget *parent)
    : QLabel(parent)
{
    setAutoFillBackground(true);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setMargin(0);
    setIndent(0);
    setFrameShape(QFrame::NoFrame);
}

void TextLabel::setFocusIndicatorShown(bool shown)
{
    if (shown == m_focusIndicatorShown)
        return;
    m_focusIndicatorShown = shown;
    if (hasFocus())
        update();
}

void TextLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (m_focusIndicatorShown && hasFocus()) {
        QPainter painter(this);
        drawFocusRing(painter, rect());
    }
}

void TextLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TextLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (event->button() == Qt::LeftButton && wasPressed && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void TextLabel::keyPressEvent(QKeyEvent *event)
{
    if (!m_pressable || !KeyPress::isPressKey(event)) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    if (m_keyPress.pressed(event))
        Q_EMIT clicked();
}

void TextLabel::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_pressable || !KeyPress::isPressKey(event)) {
        QLabel::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (m_keyPress.released(event))
        Q_EMIT clicked();
}

void TextLabel::focusOutEvent(QFocusEvent *event)
{
    m_keyPress.reset();
    QLabel::focusOutEvent(event);
}

} // namespace Orvela
