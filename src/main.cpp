#include "banner/enginestartup.h"
#include "banner/sessionbus.h"
#include "banner/webbannerview.h"
#include "links/linkler.h"
#include "navigation/keyprogram.h"
#include "startup/commandline.h"
#include "startup/displayprobe.h"
#include "startup/programsetup.h"
#include "window/pictures.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Taken before anything can change it: what the browser and the mail
    // program are started with.
    linkler::userEnvironment();
    // Before Qt, whose accessibility asks for the session bus.
    Orvela::startNoSessionBus();
    // Of the command line only --help and --version are read, before Qt
    // starts: they need no display.
    const Orvela::CommandLineRequest request = Orvela::readCommandLine(argc, argv);
    if (request != Orvela::CommandLineRequest::RunKey) {
        std::fputs(Orvela::commandLineAnswer(request).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // Qt aborts where it cannot reach its window system; this says why instead.
    const Orvela::PlatformEnvironment environment = Orvela::PlatformEnvironment::current();
    if (const std::optional<std::string> why = Orvela::unreachableDisplay(environment)) {
        std::fprintf(stderr, "orvela: no display to open a window on: %s\n", why->c_str());
        return 1;
    }

    // What the engine takes from the environment, set before Qt starts any
    // thread; nothing where the engine does not start.
    Orvela::EngineStartup::prepare();
    // Qt gets the program's name and the platform, never the command line.
    Orvela::ApplicationArguments arguments(argc > 0 ? argv[0] : nullptr,
                                           Orvela::choosePlatform(environment));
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
