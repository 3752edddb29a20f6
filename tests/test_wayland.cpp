// The key on a Wayland compositor that draws nothing around its clients'
// windows (weston, as GNOME's): each step window has Qt's own title bar and
// frame, with the engine set up as the program sets it up, and its banner
// comes online.
#include "support/bannerfixture.h"
#include "support/bannertesting.h"
#include "testing/bannerserver.h"
#include "testing/bannerwatch.h"
#include "window/stepwindow.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Orvela;
using namespace BannerTesting;
using namespace Qt::StringLiterals;

class WaylandTest : public QObject
{
    Q_OBJECT

    BannerFixture m_banner;
    std::unique_ptr<BannerServer> m_server;

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), u"wayland"_s);
        m_banner.startEngine();
        m_server = std::make_unique<BannerServer>();
        m_server->route(bannerPath, BannerServer::Reply::page(stripPage({}, {})));
    }

    void cleanup() { m_banner.stopKey(); }

    void cleanupTestCase()
    {
        m_server.reset();
        m_banner.stopEngine();
    }

    // Without the title bar the window could be neither moved nor closed
    // by the window's own buttons.
    void windowFramedWithItsBanner()
    {
        StepWindow *window = m_banner.startKey(m_server->url(bannerPath));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QMargins frame = window->windowHandle()->frameMargins();
        QVERIFY2(frame.top() > frame.bottom() && frame.top() >= 16,
                 qPrintable(u"frame %1 %2 %3 %4"_s.arg(frame.left()).arg(frame.top()).arg(frame.right()).arg(frame.bottom())));
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
    }
};

ORVELA_BANNER_TEST_MAIN(WaylandTest)
#include "test_wayland.moc"
