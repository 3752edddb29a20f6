#include "window/optionbutton.h"

namespace Orvela {

OptionButton::OptionButton(QWidget *parent)
    : QRadioButton(parent)
{
    setAutoExclusive(true); // one group per containing frame
}

} // namespace Orvela
