// A bare program with one web view of the strip's size showing the same page;
// prints when the page has loaded, from <start-ns>.
//   bench_banner_webview webview <start-ns>
#include "links/makersite.h"
#include "testing/bannerserver.h"

#include <QApplication>
#include <QTimer>
#include <QWebEngineView>

#include <chrono>
#include <cstdio>

int main(int argc, char *argv[])
{
    const qint64 started = argc > 2 ? QByteArray(argv[2]).toLongLong() : 0;
    QApplication app(argc, argv);
    BannerServer server;
    const QByteArray path = Orvela::bannerPagePath.toUtf8();
    server.route(path,
                 BannerServer::Reply::page("<html><body style='margin:0;background:#1490dc'>"
                                           "Reklam</body></html>"));
    QWebEngineView view;
    view.resize(472, 64);
    view.show();
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
        const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
        std::printf("loaded %d\nfirst_page_ms %.3f\n", int(ok), (now - started) / 1e6);
        std::fflush(stdout);
        // Let it draw, then end.
        QTimer::singleShot(1500, &app, &QApplication::quit);
    });
    view.load(server.url(path));
    return app.exec();
}
