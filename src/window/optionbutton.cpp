#include "window/optionbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace Orvela {

OptionButton::OptionButton(QWidget *parent)
    : QRadioButton(parent)
{
    setAutoExclusive(true); // one group per containing frame
}

void OptionButton::paintEvent(QPaintEvent *event)
{
    if (!m_ring.on(this)) {
        QRadioButton::paintEvent(event); // as the style draws it
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_HasFocus; // the ring stands for the style's frame
    painter.drawControl(QStyle::CE_RadioButton, option);
    drawFocusRing(painter, rect());
}

OptionFrame::OptionFrame(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

} // namespace Orvela
