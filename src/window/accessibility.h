#pragma once

#include "key/pictureassets.h"
#include "window/controlroles.h"

class QWidget;

namespace Orvela {

// Gives a control that shows only a picture its Turkish name for screen
// readers: the fixed controls by their row of the fixed-control table, each
// picture slot by what it shows. Other controls are read by their own
// text. Call once the control has its name.
//
// Assistive technology reads the step windows as windows, by their titles,
// and the picture boxes and labels that react to a click offer it a press
// action that does what the click does. That part is installed with the
// application object (see accessibility.cpp).
void nameForScreenReaders(QWidget *control, Role role, Asset picture);

// The Turkish name of what a picture slot shows; "Resim yok" for none.
QString pictureDescription(Asset picture);

} // namespace Orvela
