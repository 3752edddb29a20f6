#pragma once

#include "window/steplayout.h"

#include <QFont>
#include <QPalette>

#include <optional>

namespace Orvela {

// Look of a text role: font, colours and alignment.
struct TextStyle {
    std::optional<QFont> font; // empty: the window's default font
    Qt::Alignment alignment;
};

TextStyle textStyleOf(Role role);

// Applies the colours of a role to a control's palette, starting from base
// (the platform's colours: Window is the 3D face, ButtonText the button text,
// Light the 3D highlight).
QPalette paletteOf(Role role, const QPalette &base);

// Verdana 8.25 pt; where Verdana is missing fontconfig picks a close sans-serif.
QFont verdana(bool bold = false, bool underline = false);

} // namespace Orvela
