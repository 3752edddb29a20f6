#pragma once

#include "startup/programsetup.h"

#include <optional>
#include <string>

namespace Orvela {

// Whether the window system the program would run on can be reached, tried
// before Qt starts (Qt aborts where it cannot connect): the X server or the
// Wayland compositor of each platform the program asks Qt for, or of
// QT_QPA_PLATFORM when it names xcb or wayland, each by a real connection,
// opened and closed at once. Other platforms (offscreen, vnc, ...) are left
// to Qt. Returns why none can be reached, in one line, or nothing when one
// can.
std::optional<std::string> unreachableDisplay(const PlatformEnvironment &env);

} // namespace Orvela
