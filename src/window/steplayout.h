#pragma once

#include "window/twips.h"

#include <QStringView>

#include <span>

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

enum class ControlKind { PictureBox, Label, OptionButton, Frame, WebView };

ControlKind kindOf(Role role);
bool takesFocus(ControlKind kind);

struct ControlEntry {
    QStringView name;
    Role role;
    TwipRect rect;      // relative to the container
    int tabIndex;
    QStringView container = {}; // empty: the window's client area
};

enum class TitleButtons { MinMaxClose, MinClose };

// The fixed arrangement of one step window. Controls are listed in the
// window's control order, back to front.
struct StepLayout {
    QStringView step;
    int clientWidth;  // twips
    int clientHeight; // twips
    TitleButtons titleButtons;
    std::span<const ControlEntry> controls;
};

// nullptr when step names no step window.
const StepLayout *findLayout(QStringView step);

} // namespace Orvela
