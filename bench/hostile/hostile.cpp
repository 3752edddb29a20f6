// The key's responsiveness under hostile banner pages: for each page, the
// worst delay of a zero-timer posted over and over while the page is at
// work on f1, and the time from a click on Next (then Back) to the next
// step on screen, over a number of runs.
//   bench_hostile [runs]   (default 5)
#include "links/makersite.h"
#include "navigation/keynavigator.h"
#include "testing/bannerserver.h"
#include "testing/bannerwatch.h"
#include "testing/eventloopwatch.h"
#include "testing/keydriving.h"
#include "window/pictures.h"
#include "banner/enginestartup.h"
#include "links/linkler.h"
#include "banner/webbannerview.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Orvela;
using namespace Qt::StringLiterals;

namespace {

// The pages, as the hostile_banner test serves them at the banner address.
struct Page {
    const char *name;
    QByteArray body;
};

const QByteArray alertLoop = "for (let n = 1; ; ++n) alert(n);";

QList<Page> pages()
{
    return {
        {"plain page", {}},
        {"endless alert loop", "<script>onload = () => setTimeout(() => { " + alertLoop + " }, 300);</script>"},
        {"endless alert loop in the document", "<script>" + alertLoop + "</script>"},
        {"alert every millisecond", "<script>let n = 0; setInterval(() => alert(n++), 1);</script>"},
        {"endless confirm, prompt and print",
         "<script>onload = () => setTimeout(() => { for (;;) { confirm(1); prompt(1, 'x'); print(); } },"
         " 300);</script>"},
        {"window.open 100 times",
         "<script>onload = () => { for (let i = 0; i < 100; ++i) window.open('/popup?' + i); };</script>"},
        {"reloads itself", "<script>onload = () => setTimeout(() => location.reload(), 100);</script>"},
    };
}

QByteArray document(const QByteArray &body)
{
    return "<!DOCTYPE html><html><body style='margin:0;background:#1490dc'>" + body + "</body></html>";
}

// The worst delay, in ms, of a zero-timer posted over and over during ms.
double worstLoopDelay(int ms)
{
    qint64 worst = 0;
    KeyTesting::watchEventLoop(ms, [&](qint64 waited) { worst = std::max(worst, waited); });
    return worst / 1e6;
}

// Clicks the control and runs the event loop until the key shows step: the
// time that took in ms, or -1 when it did not within five seconds.
double clickUntil(StepWindow *window, QStringView name, const QString &step)
{
    QElapsedTimer clock;
    clock.start();
    KeyTesting::click(KeyTesting::control(window, name));
    while (clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        StepWindow *now = KeyTesting::onlyWindow();
        if (now && now != window && now->stepId() == step && now->isVisible())
            return clock.nsecsElapsed() / 1e6;
    }
    return -1;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    // As the program sets up the engine, before Qt.
    linkler::userEnvironment();
    Orvela::EngineStartup::prepare();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    const QByteArray path = bannerPagePath.toUtf8();

    const PictureLibrary pictures;
    WebBannerEngine engine(QStringList{QStringLiteral(ORVELA_BENCH_MODULE_DIR)});
    std::printf("%-36s %14s %14s %14s %14s\n", "page", "loop_med_ms", "loop_max_ms", "click_med_ms",
                "click_max_ms");
    for (const Page &page : pages()) {
        QList<double> delays;
        QList<double> clicks;
        for (int run = 0; run < runs; ++run) {
            BannerServer server;
            server.route(path, BannerServer::Reply::page(document(page.body)));
            server.route("/popup", BannerServer::Reply::page(document("popup")));
            auto navigator = std::make_unique<KeyNavigator>(
                BannerTesting::bannerContext(pictures, engine, server.url(path)));
            navigator->start();
            QElapsedTimer wait;
            wait.start();
            // Until the page is asked for and the engine's view is at work.
            while (wait.elapsed() < 30000
                   && !(KeyTesting::onlyWindow() && BannerTesting::pageOf(KeyTesting::onlyWindow())
                        && server.requestCount(path) > 0))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            StepWindow *window = KeyTesting::onlyWindow();
            if (!window) {
                std::fprintf(stderr, "%s: f1 never came\n", page.name);
                return 1;
            }
            delays << worstLoopDelay(1000);
            KeyTesting::chooseOption(window, 1);
            const double next = clickUntil(window, ControlName::ileri, u"f1ab"_s);
            window = KeyTesting::onlyWindow();
            delays << worstLoopDelay(500);
            const double back = window ? clickUntil(window, ControlName::geri, u"f1"_s) : -1;
            if (next < 0 || back < 0) {
                std::fprintf(stderr, "%s: a click was not answered within 5 s\n", page.name);
                return 1;
            }
            clicks << next << back;
            navigator.reset();
            KeyTesting::settle();
        }
        std::printf("%-36s %14.1f %14.1f %14.1f %14.1f\n", page.name, median(delays),
                    *std::max_element(delays.cbegin(), delays.cend()), median(clicks),
                    *std::max_element(clicks.cbegin(), clicks.cend()));
        std::fflush(stdout);
    }
    return 0;
}
