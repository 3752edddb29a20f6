#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>

namespace Orvela {

// Where the user's session has no bus (as root's or ssh's), libdbus starts
// one for the first library that asks for it (Qt's accessibility, the web
// engine): dbus-launch, whose dbus-daemon outlives the program. There the
// bus address is set to one where nothing answers, so that none is started.
// A session bus is named by DBUS_SESSION_BUS_ADDRESS, or is the socket
// libdbus looks for without it. The programs started for an address get
// the user's own environment (linkler::userEnvironment).
inline void startNoSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    if (!runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &bus) == 0 && S_ISSOCK(bus.st_mode))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null");
}

} // namespace Orvela
