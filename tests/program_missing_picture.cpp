// The program with its pictures looked up where there are none: its first
// window cannot be built.
#include "navigation/keyprogram.h"
#include "window/pictures.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const Orvela::PictureLibrary pictures(QStringLiteral("/nonexistent/orvela-assets"));
    Orvela::WindowContext context;
    context.pictures = &pictures;
    return Orvela::runKey(context);
}
