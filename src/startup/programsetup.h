#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class QApplication;

namespace Orvela {

// What the session announces about its window systems, as the environment
// gives it: QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_TYPE and
// XDG_RUNTIME_DIR (where a Wayland compositor's socket is).
struct PlatformEnvironment {
    QByteArray qtPlatform;
    QByteArray x11Display;
    QByteArray waylandDisplay;
    QByteArray sessionType;
    QByteArray runtimeDir;

    // The values of this process's environment.
    static PlatformEnvironment current();
};

// The platform plugin the program asks Qt for, or none to leave it to Qt.
// An X server (XWayland included) is preferred even in a Wayland session,
// because Wayland lets no program place its windows, with Wayland as the
// fallback when the X server cannot be reached; without an X server,
// Wayland. An explicit QT_QPA_PLATFORM always wins.
std::optional<QByteArray> choosePlatform(const PlatformEnvironment &env);

// The argc and argv the application object is given: the program's name and
// the chosen platform, never the user's command line, so that Qt applies
// none of its own options (-reverse, -style, -qwindowgeometry, ...). Must
// outlive the application object.
class ApplicationArguments
{
public:
    ApplicationArguments(const char *programName, const std::optional<QByteArray> &platform);
    ApplicationArguments(const ApplicationArguments &) = delete;
    ApplicationArguments &operator=(const ApplicationArguments &) = delete;

    int &argc() { return m_argc; }
    char **argv() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_values;
    std::vector<char *> m_pointers;
    int m_argc = 0;
};

// The reverse-DNS name of the program: its desktop entry, metainfo and icon
// are installed under it, and the window system knows the program by it.
QString applicationId();

// The version as the program shows it: "1.00" for 1.0.0.0.
QString displayVersion();

// Names the program to the desktop, takes UTF-8 characters whatever the
// locale, gives the controls' Verdana the font the layout was fitted to
// (DejaVu Sans) and loads Qt's own Turkish texts (the standard buttons of
// the message boxes), whatever the user's locale: the whole interface is
// Turkish. Call once, before the first window.
void setUpProgram(QApplication &app);

} // namespace Orvela
