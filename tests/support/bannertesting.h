#pragma once

#include <QByteArray>
#include "links/makersite.h"
#include "window/stepwindow.h"

#include <QColor>
#include <QImage>
#include <QString>

class QWidget;

namespace Orvela {
class StepWindow;
class PictureLibrary;
class WebBannerEngine;
class WebBannerView;
}

// main() of a test on the real engine: no window's closing ends the test.
#define ORVELA_BANNER_TEST_MAIN(TestObject)                                                        \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        QApplication::setQuitOnLastWindowClosed(false);                                            \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// Helpers for watching the banner strip of real step windows.
namespace BannerTesting {

// How long the engine may take to start and show a page.
inline constexpr int engineTimeout = 30000;
// The banner page's path on the test server, as on the makers' host.
inline const QByteArray bannerPath = Orvela::bannerPagePath.toUtf8();
// The colour the tests' pages fill the strip with.
inline const QColor pageColour(20, 160, 220);

// What the key's windows are built with: the pictures, views of the engine
// and the banner page at address.
Orvela::WindowContext bannerContext(const Orvela::PictureLibrary &pictures,
                                    Orvela::WebBannerEngine &engine, const QUrl &address);

// The window's web view, WebBrowser1.
Orvela::WebBannerView *bannerOf(Orvela::StepWindow *window);
// The engine's page of the window, as a QObject: the tests, like the
// program, do not link the engine. nullptr until the engine's view exists.
QObject *pageOf(Orvela::StepWindow *window);

enum class Strip { Loading, Online, Offline, Unknown };
// For QCOMPARE.
char *toString(Strip strip);

// What the strip of the window shows, from the Visible flags of WebBrowser1
// and offlineimg: loading (both, the picture in front), online (the view
// alone) or offline (the picture alone).
Strip stripState(Orvela::StepWindow *window);

// What is on the screen in the rectangle of the widget, read back from the
// X server.
QImage onScreen(QWidget *widget);
// Share of the pixels of image within tolerance of colour.
double shareOf(const QImage &image, const QColor &colour, int tolerance = 6);
// Share of the pixels that equal those of expected (same size).
double sameAs(const QImage &image, const QImage &expected, int tolerance = 2);

// Processes of the engine, of any kind, that descend from this process.
int engineProcesses();

// Renderer processes of the engine that descend from this process. The
// engine's zygote forks them, so they carry the zygote's command line: they
// are the children of the zygote that sandboxes its children.
int rendererProcesses();

} // namespace BannerTesting
