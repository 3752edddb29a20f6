#include "banner/webbannerview.h"
#include "navigation/keyprogram.h"
#include "navigation/programsetup.h"
#include "window/pictures.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Orvela::WebBannerEngine::prepareProcess();
    QApplication app(argc, argv);
    Orvela::setUpProgram(app);

    const Orvela::PictureLibrary pictures;
    Orvela::WindowContext context;
    context.pictures = &pictures;
    // Outlives every step window; starts the engine on the first banner.
    Orvela::WebBannerEngine bannerEngine;
    context.bannerView = bannerEngine.factory();
    return Orvela::runKey(context);
}
