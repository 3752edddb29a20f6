#pragma once

#include <QString>

// Hands addresses to the desktop, which opens them with the user's default
// web browser or mail program.
namespace linkler {

// Show command of every caller: the opened program's window in normal size.
inline constexpr int showNormal = 1;

// Opens target with the desktop's default program and returns at once.
// Nothing is reported back: when the desktop cannot open it, nothing happens.
void openlink(const QString &target, int showCommand);

// "http://" + the makers' web host + "/"
QString homePageAddress();
// "mailto:" + the makers' contact e-mail address, nothing after it
QString contactMailAddress();

} // namespace linkler
