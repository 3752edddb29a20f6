/*
 * Sets up the process environment for tests on the real engine and measures what they put on the
 * screen. prepareOpener() and startEnvironment() keep their results in function statics, so the
 * order of the first calls in main() decides what they hold. onScreen() gives an image in RGB32,
 * which shareOf() and sameAs() reduce to a share between 0 and 1.
 */
#include "bannertesting.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

namespace BannerTesting {

void prepareOpener()
{
    // Static, so the folder lasts until the process ends and is then removed with its contents.
    static QTemporaryDir folder;
    // The variables stay untouched on failure, and with no ORVELA_OPENER_DIR set
    // OpenerStandIn::prepare() uses a folder of its own.
    if (!folder.isValid())
        return;
    qputenv("ORVELA_OPENER_DIR", QFile::encodeName(folder.path()));
    qputenv("ORVELA_OPEN_LOG", QFile::encodeName(folder.filePath(QStringLiteral("opened.log"))));
    qputenv("PATH", QFile::encodeName(folder.path()) + ':' + qgetenv("PATH"));
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
}

const QProcessEnvironment &startEnvironment()
{
    // Later changes to the environment do not reach this copy, but those prepareOpener() made
    // before the first call are in it.
    static const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return environment;
}

QString moduleDir()
{
    return qEnvironmentVariable("ORVELA_TEST_MODULE_DIR", QStringLiteral(ORVELA_TEST_MODULE_DIR));
}

QImage onScreen(QWidget *widget)
{
    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    QScreen *screen = QGuiApplication::primaryScreen();
    // Window 0 is the whole screen, so anything lying over the widget is in the picture too.
    return screen->grabWindow(0, topLeft.x(), topLeft.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Each channel is compared by itself: at tolerance 6 a red of 20 matches 26 but not 27, however
// close green and blue are.
static bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

double shareOf(const QImage &image, const QColor &colour, int tolerance)
{
    if (image.isNull())
        return 0;
    // Each match adds 1, so 2500 matches in 100 by 50 pixels give 0.5. The 64-bit product keeps a
    // large image from overflowing.
    qint64 hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            hits += near(image.pixel(x, y), colour.rgb(), tolerance);
    return double(hits) / (qint64(image.width()) * image.height());
}

double sameAs(const QImage &image, const QImage &expected, int tolerance)
{
    // A differing size counts as no likeness at all, and the null check also keeps the division
    // below from having a zero divisor.
    if (image.isNull() || image.size() != expected.size())
        return 0;
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    qint64 hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            hits += near(image.pixel(x, y), e.pixel(x, y), tolerance);
    return double(hits) / (qint64(image.width()) * image.height());
}

} // namespace BannerTesting
