#pragma once

#include "key/stepid.h"
#include "window/controlroles.h"
#include "window/twips.h"

#include <QStringView>

#include <span>

namespace Orvela {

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
    StepId step;
    int clientWidth;  // twips
    int clientHeight; // twips
    TitleButtons titleButtons;
    std::span<const ControlEntry> controls;
};

const StepLayout &layoutOf(StepId step);

} // namespace Orvela
