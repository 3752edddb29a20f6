// The program's windows with the engine's banner against a page on
// 127.0.0.1, in a process of its own, for a test that reads its standard
// error: waits for the strip of f1, goes on to f1ab, waits for its strip,
// clicks the logo, then prints the last strip's state and how many engine
// processes it ever had.
//   banner_isolation_child page|fails <module folder>
#include "navigation/keynavigator.h"
#include "testing/bannerserver.h"
#include "support/bannertesting.h"
#include "support/keytesting.h"
#include "window/pictures.h"
#include "banner/enginestartup.h"
#include "banner/sessionbus.h"
#include "banner/webbannerview.h"
#include "key/controlnames.h"
#include "links/linkler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

using namespace Orvela;
using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // As the program starts.
    linkler::userEnvironment();
    Orvela::startNoSessionBus();
    Orvela::EngineStartup::prepare();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    const bool fails = args.at(1) == u"fails";

    BannerServer server;
    const QByteArray path = BannerTesting::bannerPath;
    server.route(path, fails ? BannerServer::Reply::page("<p>yok</p>", 404)
                             : BannerServer::Reply::page("<html><body style='margin:0;background:#1490dc'>"
                                                         "Reklam</body></html>"));
    const PictureLibrary pictures;
    int most = 0;
    QString last;
    {
        WebBannerEngine engine(QStringList{args.at(2)});
        KeyNavigator navigator(BannerTesting::bannerContext(pictures, engine, server.url(path)));
        navigator.start();

        // Until the strip of the one window has left loading.
        auto settle = [&] {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 30000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                most = std::max(most, BannerTesting::engineProcesses());
                StepWindow *window = KeyTesting::onlyWindow();
                if (window && window->isVisible()
                    && BannerTesting::stripState(window) != BannerTesting::Strip::Loading)
                    return window;
            }
            return static_cast<StepWindow *>(nullptr);
        };
        StepWindow *window = settle();
        if (!window)
            return 3;
        KeyTesting::chooseOption(window, 1);
        KeyTesting::click(window->control(ControlName::ileri.toString()));
        KeyTesting::settle();
        window = settle();
        if (!window || window->stepId() != u"f1ab"_s)
            return 4;
        // No program opens addresses: the desktop is asked in vain.
        KeyTesting::click(window->control(ControlName::logo.toString()));
        QTest::qWait(500);
        const std::unique_ptr<char[]> name(BannerTesting::toString(BannerTesting::stripState(window)));
        last = QString::fromLatin1(name.get());
        most = std::max(most, BannerTesting::engineProcesses());
    }
    KeyTesting::settle();
    std::printf("strip %s\nengine processes %d\n", qPrintable(last), most);
    return 0;
}
