// A bare program with one web view of the strip's size showing the same page.
#include "support/bannerserver.h"

#include <QApplication>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>

#include <unistd.h>

int main(int argc, char *argv[])
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    BannerServer server;
    server.route("/orvela/orvela-reklam.php",
                 BannerServer::Reply::page("<html><body style='margin:0;background:#1490dc'>"
                                           "Reklam</body></html>"));
    QWebEngineView view;
    view.resize(472, 64);
    view.show();
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
        std::printf("loaded %d\n", int(ok));
        std::fflush(stdout);
        // Let it draw, then end.
        QTimer::singleShot(1500, &app, &QApplication::quit);
    });
    view.load(server.url("/orvela/orvela-reklam.php"));
    return app.exec();
}
