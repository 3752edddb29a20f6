#pragma once

#include <QFont>
#include <QPalette>

#include <cstddef>
#include <optional>

namespace Orvela {

// What a control is and which look it takes.
enum class Role {
    Logo,          // picture box, opens the home page
    OfflineImage,  // picture box in front of the web view
    WebView,       // the banner page
    PictureSlot,   // picture box on black
    PictureButton, // ileri, geri, kapat: picture box sized to its picture
    Frame,         // captionless container of the option buttons
    Choice,        // option button
    Note,          // note label, body font
    NoteWindowFont,// note label in the window's default font
    CardLine,
    CardName,
    SpeciesLink,
    Credit,
    Email,
};

inline constexpr std::size_t roleCount = std::size_t(Role::Email) + 1;

enum class ControlKind { PictureBox, Label, OptionButton, Frame, WebView };

// The fonts of the texts: the window's own (the platform's dialog font) or
// Verdana 8.25 pt, regular, bold or underlined.
enum class FontKind { Window, Body, Bold, Link };

// Colours of the platform (the 3D face, button text and 3D highlight) and
// the fixed ones.
enum class Colour { Face, ButtonText, Highlight, Black, Grey, Blue };

// How every control of a role looks and behaves.
struct RoleStyle {
    Role role;
    ControlKind kind;
    bool takesFocus;
    FontKind font;
    Qt::Alignment alignment;
    Colour background;
    Colour text;
    bool sizesToPicture; // the box takes its picture's size (AutoSize)
};

const RoleStyle &styleOf(Role role);

inline ControlKind kindOf(Role role)
{
    return styleOf(role).kind;
}

// The role's font; empty for the window's default font.
std::optional<QFont> fontOf(Role role);

// The role's colours in a control's palette, starting from base (the
// platform's colours: Window is the 3D face, ButtonText the button text,
// Light the 3D highlight).
QPalette paletteOf(Role role, const QPalette &base);

// Verdana 8.25 pt; the program's set-up makes Verdana DejaVu Sans by name, the
// font the layout was fitted to.
QFont verdana(bool bold = false, bool underline = false);

} // namespace Orvela
