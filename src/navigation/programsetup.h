#pragma once

#include <QString>

class QApplication;

namespace Orvela {

// The reverse-DNS name of the program: its desktop entry, metainfo and icon
// are installed under it, and the window system knows the program by it.
QString applicationId();

// The version as the program shows it: "1.00" for 1.0.0.0.
QString displayVersion();

// Names the program to the desktop and loads Qt's own Turkish texts (the
// standard buttons of the message boxes), whatever the user's locale: the
// whole interface is Turkish. Call once, before the first window.
void setUpProgram(QApplication &app);

} // namespace Orvela
