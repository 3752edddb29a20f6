#include "window/optionbutton.h"

namespace Orvela {

OptionButton::OptionButton(QWidget *parent)
    : QRadioButton(parent)
{
    setAutoExclusive(true); // one group per containing frame
}

OptionFrame::OptionFrame(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

} // namespace Orvela
