#include "navigation/keyprogram.h"

#include "navigation/keynavigator.h"
#include "navigation/sessionend.h"

#include <QApplication>

#include <cstdio>

namespace Orvela {

int runKey(const WindowContext &context)
{
    // The program ends when the navigation has no step window left, not when
    // the window system reports the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    KeyNavigator navigator(context);
    // The session's end closes the window as Close does.
    int status = 0;
    SessionEndSignals sessionEnd;
    QObject::connect(&sessionEnd, &SessionEndSignals::received, &navigator,
                     [&navigator, &status](int signalNumber) {
                         status = SessionEndSignals::exitStatusAfter(signalNumber);
                         navigator.end();
                     });
    QObject::connect(&navigator, &KeyNavigator::finished, qApp,
                     [&status] { QCoreApplication::exit(status); });
    QObject::connect(&navigator, &KeyNavigator::failed, qApp, [](const QString &message) {
        std::fprintf(stderr, "orvela: %s\n", qPrintable(message));
        std::fflush(stderr);
        QCoreApplication::exit(1);
    });
    navigator.start();
    return QCoreApplication::exec();
}

} // namespace Orvela
