/*
 * Shows plain wrapped text on a filled background and draws the focus ring inside the label's
 * edge.
 */
#include "window/textlabel.h"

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

void TextLabel::paintEvent(QPaintEvent *event)
{
    // The text comes first, or it would cover the ring.
    QLabel::paintEvent(event);
    if (m_ring.on(this)) {
        QPainter painter(this);
        drawFocusRing(painter, rect());
    }
}

} // namespace Orvela
