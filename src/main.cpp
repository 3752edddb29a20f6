#include "banner/sessionbus.h"
#include "banner/webbannerview.h"
#include "links/linkler.h"
#include "navigation/keyprogram.h"
#include "startup/programsetup.h"
#include "window/pictures.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Taken before anything can change it: what the browser and the mail
    // program are started with.
    linkler::userEnvironment();
    // Before Qt, whose accessibility asks for the session bus.
    Orvela::startNoSessionBus();
    // The command line is not read: Qt gets the program's name and the platform.
    Orvela::ApplicationArguments arguments(argc > 0 ? argv[0] : nullptr,
                                           Orvela::choosePlatform(Orvela::PlatformEnvironment::current()));
    QApplication app(arguments.argc(), arguments.argv());
    Orvela::setUpProgram(app);

    const Orvela::PictureLibrary pictures;
    Orvela::WindowContext context;
    context.pictures = &pictures;
    // Outlives every step window; starts the engine on the first banner.
    Orvela::WebBannerEngine bannerEngine;
    context.bannerView = bannerEngine.factory();
    return Orvela::runKey(context);
}
