#pragma once

#include <QString>

class QProcessEnvironment;

// Hands addresses to the desktop, which opens them with the user's default
// web browser or mail program.
namespace linkler {

// Show command of every caller: the opened program's window in normal size.
inline constexpr int showNormal = 1;

// Opens target with the desktop's default program and returns at once.
// Nothing is reported back: when the desktop cannot open it, nothing happens.
void openlink(const QString &target, int showCommand);

// The environment the program was started with, taken on the first call,
// which the program makes as it starts: what every program started for an
// address gets, without anything the program or its libraries (the web
// engine among them) have added or changed since.
const QProcessEnvironment &userEnvironment();

// "http://" + the makers' web host + "/"
QString homePageAddress();
// "mailto:" + the makers' contact e-mail address, nothing after it
QString contactMailAddress();

} // namespace linkler
