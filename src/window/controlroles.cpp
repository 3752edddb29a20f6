/*
 * Turns a role into the look of its control through one constant table. styleOf picks the row;
 * fontOf and paletteOf resolve its symbolic font and colours into a QFont and a QPalette. Fixed
 * colours are the same everywhere, while the platform's are taken from the palette the caller
 * passes.
 */
#include "window/controlroles.h"

#include "key/tablecheck.h"

#include <array>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

using R = Role;
using K = ControlKind;
using F = FontKind;
using C = Colour;
constexpr Qt::Alignment left = Qt::AlignTop | Qt::AlignLeft;
constexpr Qt::Alignment centred = Qt::AlignTop | Qt::AlignHCenter;
constexpr Qt::Alignment right = Qt::AlignTop | Qt::AlignRight;

// One row per role, in the order of Role. Picture boxes, option buttons
// and the web view take the focus, and so do the labels that open an
// address, so that the keyboard reaches them as it does the picture-buttons;
// other labels and the frame never do.
constexpr std::array<RoleStyle, roleCount> styles{{
    {R::Logo,           K::PictureBox, true, F::Window, left, C::Face, C::ButtonText, false},
    {R::OfflineImage,   K::PictureBox, true, F::Window, left, C::Face, C::ButtonText, false},
    {R::WebView,        K::WebView, true, F::Window, left, C::Face, C::ButtonText, false},
    {R::PictureSlot,    K::PictureBox, true, F::Window, left, C::Black, C::ButtonText, false},
    {R::PictureButton,  K::PictureBox, true, F::Window, left, C::Face, C::ButtonText, true},
    {R::Frame,          K::Frame, false, F::Window, left, C::Face, C::ButtonText, false},
    {R::Choice,         K::OptionButton, true, F::Body, left, C::Face, C::ButtonText, false},
    {R::Note,           K::Label, false, F::Body, left, C::Face, C::ButtonText, false},
    {R::NoteWindowFont, K::Label, false, F::Window, left, C::Face, C::ButtonText, false},
    {R::CardLine,       K::Label, false, F::Body, left, C::Face, C::ButtonText, false},
    {R::CardName,       K::Label, false, F::Bold, centred, C::Face, C::ButtonText, false},
    {R::SpeciesLink,    K::Label, true,  F::Link, centred, C::Face, C::Blue, false},
    {R::Credit,         K::Label, false, F::Bold, left, C::Grey, C::Highlight, false},
    {R::Email,          K::Label, true,  F::Bold, right, C::Grey, C::Highlight, false},
}};
// styleOf indexes by position and does not look at the role field, so a row out of place would
// give a control another role's look; this stops the build instead.
static_assert(coversEveryValueInOrder(styles, &RoleStyle::role, roleCount),
              "one style for every role, in the order of Role");

QColor colourOf(Colour colour, const QPalette &base)
{
    switch (colour) {
    case C::Face: return base.color(QPalette::Window);
    case C::ButtonText: return base.color(QPalette::ButtonText);
    // Light, not the palette's own Highlight, which is the selection colour.
    case C::Highlight: return base.color(QPalette::Light);
    case C::Black: return QColor(0, 0, 0);
    case C::Grey: return QColor(128, 128, 128);
    case C::Blue: return QColor(0, 0, 255);
    }
    // Reached only by a value outside the enumeration; the colour is then invalid.
    return {};
}

} // namespace

const RoleStyle &styleOf(Role role)
{
    // No bounds check: Role::Logo is 0 and takes the first row, Role::Email is 13 and takes the
    // last.
    return styles[std::size_t(role)];
}

QFont verdana(bool bold, bool underline)
{
    QFont font(u"Verdana"_s);
    // setPointSize takes whole points and would lose the quarter.
    font.setPointSizeF(8.25);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setUnderline(underline);
    return font;
}

std::optional<QFont> fontOf(Role role)
{
    switch (styleOf(role).font) {
    case F::Window: return std::nullopt;
    case F::Body: return verdana();
    case F::Bold: return verdana(true);
    case F::Link: return verdana(false, true);
    }
    return std::nullopt;
}

QPalette paletteOf(Role role, const QPalette &base)
{
    const RoleStyle &style = styleOf(role);
    QPalette p = base;
    // A palette keeps its colours per group, so a group left out would show base's colours when
    // the control is inactive or disabled. For Email, each group gets grey 128, 128, 128 behind
    // text in base's Light.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, colourOf(style.background, base));
        p.setColor(group, QPalette::WindowText, colourOf(style.text, base));
    }
    return p;
}

} // namespace Orvela
