#include "key/keynavigator.h"
#include "window/pictures.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvela"));
    QApplication::setApplicationVersion(QStringLiteral("1.00"));
    // The program ends when the navigation has no step window left, not when
    // the window system reports the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    const Orvela::PictureLibrary pictures;
    Orvela::WindowContext context;
    context.pictures = &pictures;

    Orvela::KeyNavigator navigator(context);
    QObject::connect(&navigator, &Orvela::KeyNavigator::finished, &app, &QApplication::quit);
    QObject::connect(&navigator, &Orvela::KeyNavigator::failed, &app, [](const QString &message) {
        std::fprintf(stderr, "orvela: %s\n", qPrintable(message));
        QApplication::exit(1);
    });
    navigator.start();
    return QApplication::exec();
}
