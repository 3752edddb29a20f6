#pragma once

#include "key/pictureassets.h"
#include "key/stepcontent.h"

class QWidget;

namespace Orvela {

// Tells Qt how assistive technology reads the program's own controls, each
// by its name and description from the start: a fixed control by its row of
// the fixed-control table, the rest as describeStepForScreenReaders says. The
// step windows as windows, by their titles, the picture boxes and labels
// that react to a click with a press action that does what the click does,
// the option group, the banner strip and the program's windows. Called
// before a step window makes any control; calling it again does nothing.
void installAccessibleControls();

// Tells screen readers what the step's controls mean together, once the
// window has its controls and tab order:
// - the option group is named by the note; each option is described by its
//   picture, and its picture slot is named for it and labelled by it;
// - each card's picture slot is named for its species and labelled by its
//   name label, and described by its scientific name, its lines in their
//   order and its picture; each species link is described by its species;
// - the window is described by the note, which screen readers read with
//   its title as it opens.
void describeStepForScreenReaders(const Step &step, QWidget *window);

// The Turkish name of what a picture slot shows; "Resim yok" for none.
QString pictureDescription(Asset picture);

} // namespace Orvela
