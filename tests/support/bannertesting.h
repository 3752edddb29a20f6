#pragma once

#include "banner/enginestartup.h"
#include "links/linkler.h"
#include "links/makersite.h"
#include "testing/bannerwatch.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QProcessEnvironment>
#include <QString>

class QWidget;

// main() of a test on the real engine: the environment it started with
// noted and the engine's set up as the program sets them up, before Qt; no
// window's closing ends the test.
#define ORVELA_BANNER_TEST_MAIN(TestObject)                                                        \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        BannerTesting::prepareOpener();                                                            \
        BannerTesting::startEnvironment();                                                         \
        linkler::userEnvironment();                                                                \
        Orvela::EngineStartup::prepare();                                                          \
        QApplication app(argc, argv);                                                              \
        QApplication::setQuitOnLastWindowClosed(false);                                            \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// What the tests add to watching the strip (testing/bannerwatch.h): their
// bounds, their pages' path and colour, and the strip's pixels.
namespace BannerTesting {

// How long the engine may take to start and show a page.
inline constexpr int engineTimeout = 30000;
// The banner page's path on the test server, as on the makers' host.
inline const QByteArray bannerPath = Orvela::bannerPagePath.toUtf8();
// The colour the tests' pages fill the strip with.
inline const QColor pageColour(20, 160, 220);

// Before the user's environment is taken: a folder for the stand-in opener
// (KeyTesting::OpenerStandIn) first on PATH, its log named, no browser
// variable, as the stand-in would set them once the program had taken it.
void prepareOpener();

// The environment the test was started with, before the engine's set-up
// changed it: taken on the first call, which main() makes first.
const QProcessEnvironment &startEnvironment();

// The folder the engine module is loaded from: the build tree's, or the
// copy a sandboxed run staged, named by ORVELA_TEST_MODULE_DIR.
QString moduleDir();

// What is on the screen in the rectangle of the widget, read back from the
// X server.
QImage onScreen(QWidget *widget);
// Share of the pixels of image within tolerance of colour.
double shareOf(const QImage &image, const QColor &colour, int tolerance = 6);
// Share of the pixels that equal those of expected (same size).
double sameAs(const QImage &image, const QImage &expected, int tolerance = 2);

} // namespace BannerTesting
