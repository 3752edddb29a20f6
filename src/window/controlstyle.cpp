/*
 * Turns a control's role into its look: textStyleOf picks the font and alignment, paletteOf lays
 * the role's colours over a base palette. Both depend on their arguments alone, so they can be
 * called in any order and as often as needed. A role that a switch does not name gets no font of
 * its own there, or keeps the plain face and text colours.
 */
#include "window/controlstyle.h"

using namespace Qt::StringLiterals;

namespace Orvela {

QFont verdana(bool bold, bool underline)
{
    QFont font(u"Verdana"_s);
    font.setPointSizeF(8.25);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setUnderline(underline);
    return font;
}

TextStyle textStyleOf(Role role)
{
    constexpr Qt::Alignment top = Qt::AlignTop;
    switch (role) {
    case Role::NoteWindowFont:
        return {std::nullopt, top | Qt::AlignLeft};
    case Role::Note:
    case Role::CardLine:
    case Role::Choice:
        return {verdana(), top | Qt::AlignLeft};
    case Role::CardName:
        return {verdana(true), top | Qt::AlignHCenter};
    case Role::SpeciesLink:
        return {verdana(false, true), top | Qt::AlignHCenter};
    case Role::Credit:
        return {verdana(true), top | Qt::AlignLeft};
    case Role::Email:
        return {verdana(true), top | Qt::AlignRight};
    default:
        return {std::nullopt, top | Qt::AlignLeft};
    }
}

QPalette paletteOf(Role role, const QPalette &base)
{
    QPalette p = base;
    // With no group given, color() reads base's current group. setBoth then writes that colour to
    // the active, inactive and disabled groups, so a control keeps its colours when it is disabled
    // or its window loses the focus.
    const QColor face = base.color(QPalette::Window);
    const QColor text = base.color(QPalette::ButtonText);
    auto setBoth = [&p](QPalette::ColorRole r, const QColor &c) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, r, c);
    };
    setBoth(QPalette::Window, face);
    setBoth(QPalette::WindowText, text);
    switch (role) {
    case Role::PictureSlot:
        setBoth(QPalette::Window, Qt::black);
        break;
    case Role::Credit:
    case Role::Email:
        setBoth(QPalette::Window, QColor(128, 128, 128));
        setBoth(QPalette::WindowText, base.color(QPalette::Light));
        break;
    case Role::SpeciesLink:
        setBoth(QPalette::WindowText, QColor(0, 0, 255));
        break;
    default:
        break;
    }
    return p;
}

} // namespace Orvela
