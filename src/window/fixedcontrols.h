#pragma once

#include "key/pictureassets.h"

#include <QAccessible>
#include <QString>
#include <QStringView>

namespace Orvela {

// What a click on a control does.
enum class ClickAction { None, Next, Back, Close, HomePage, ContactMail };

// A control that means the same on every step window it appears on: what
// it shows (a picture or a built-in text; the species links take their
// captions from the cards), what its click does and what assistive
// technology is told it is.
struct FixedControl {
    QStringView name;
    Asset picture;
    QString (*text)(); // nullptr: no built-in text
    ClickAction click;
    QAccessible::Role accessibleRole;
    QStringView spokenName;        // empty: read by the text it shows
    QStringView spokenDescription; // empty: none
};

// nullptr for a control that belongs to the step's own content.
const FixedControl *findFixedControl(QStringView name);

} // namespace Orvela
