// The banner strip against a hostile server on 127.0.0.1, in real step
// windows on the real web engine: whatever the server and its page do, the
// key goes on, no local file is shown, no dialog or window opens, nothing
// reaches the desktop without a click, and the strip ends where its rules
// put it. A stand-in xdg-open first on PATH records what the desktop was
// asked.
#include "testing/allocatingpages.h"
#include "testing/heavypages.h"
#include "support/bannerfixture.h"
#include "testing/bannerserver.h"
#include "testing/eventloopwatch.h"
#include "support/bannertesting.h"
#include "support/keytesting.h"
#include "window/picturebox.h"
#include "banner/webbannermodule.h"
#include "banner/webbannerview.h"
#include "key/controlnames.h"

#include "orvela_config.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

#include <signal.h>
#include <unistd.h>

using namespace Orvela;
using namespace KeyTesting;
using namespace BannerTesting;
using namespace Qt::StringLiterals;

namespace {

// The most turns of the event loop a click on Next or Back may take to
// show its step; how long the page keeps the loop is measured by
// bench_hostile (bench/README.md).
constexpr int turnBound = 3;

// The page fills the strip with its colour. Its report() tells the server
// at once, even from a script that never gives the page's event loop a turn.
QByteArray colouredPage(const QByteArray &extra = {})
{
    return stripPage(extra, textInPageColour, reportScript);
}

// Resident memory of process pid that is its own or shared (RssAnon and
// RssShmem), in MiB.
double chargedMemoryMiB(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    qint64 kib = 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:") || line.startsWith("RssShmem:"))
            kib += line.mid(line.indexOf(':') + 1).simplified().split(' ').front().toLongLong();
    return kib / 1024.0;
}

// CPU time process pid has used, all its threads, in ms; 0 once it is gone.
qint64 cpuMs(qint64 pid)
{
    const QList<QByteArray> fields = processFields(pid);
    return fields.size() > 12 ? (fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000 / ::sysconf(_SC_CLK_TCK) : 0;
}

// A page where the server would send the strip if it could leave; another colour.
QByteArray elsewherePage()
{
    return "<!DOCTYPE html><html><body style='margin:0;background:rgb(220,40,40)'>"
           "<p>baska bir yer</p></body></html>";
}

} // namespace

class HostileBannerTest : public QObject
{
    Q_OBJECT

    OpenerStandIn m_opener;
    BannerFixture m_banner;
    std::unique_ptr<BannerServer> m_server;

    // What the watch saw go wrong, with when.
    QStringList m_faults;
    QTimer m_watch;
    QSet<QWidget *> m_baseTopLevels;
    QElapsedTimer m_rowClock;

    // Each line: the number of arguments, a colon, the arguments.
    QStringList handedToDesktop() const { return m_opener.calls(); }

    // f1 with its banner on the test server, or nullptr when it does not come.
    StepWindow *startKey() { return m_banner.startKey(m_server->url(bannerPath)); }

    void fault(const QString &what)
    {
        const QString entry = u"%1 ms: %2"_s.arg(m_rowClock.elapsed()).arg(what);
        if (!m_faults.contains(entry))
            m_faults.append(entry);
    }

    // Looks at everything a hostile page could reach; runs every few
    // milliseconds while the key is up.
    void look()
    {
        if (QWidget *modal = QApplication::activeModalWidget())
            fault(u"a modal dialog: "_s + QString::fromLatin1(modal->metaObject()->className()));
        // The engine's views of a window just left go hidden and parentless
        // on their way out; anything shown or any dialog is new.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!m_baseTopLevels.contains(top) && !qobject_cast<StepWindow *>(top)
                && (top->isVisible() || qobject_cast<QDialog *>(top)))
                fault(u"a new top-level widget: "_s + QString::fromLatin1(top->metaObject()->className()));
        }
        const auto windows = QGuiApplication::topLevelWindows();
        const auto shown = std::count_if(windows.cbegin(), windows.cend(),
                                         [](QWindow *w) { return w->isVisible(); });
        if (shown > stepWindows().size())
            fault(u"%1 windows on screen"_s.arg(shown));
        if (QObject *page = pageOf(onlyWindow())) {
            const QUrl url = page->property("url").toUrl();
            // Where the server sent it, never where the page went.
            const bool onServer = url.scheme() == u"http"
                                  && (url.host() == u"127.0.0.1" || url.host() == u"localhost")
                                  && url.port() == m_server->port();
            if (!url.isEmpty() && (!onServer || url.path() == u"/elsewhere" || url.path() == u"/popup"))
                fault(u"the page is at "_s + url.toString());
            const QString title = page->property("title").toString();
            if (title.contains(u"root:") || title.contains(u"passwd") || title.startsWith(u"file:")
                || title.contains(u"/etc"))
                fault(u"the page's title is "_s + title);
        }
        if (!handedToDesktop().isEmpty())
            fault(u"handed to the desktop: "_s + handedToDesktop().join(u" | "));
    }

    // Runs the event loop for ms, a zero-timer posted over and over, while
    // the strip must stay as it is.
    void watchLoop(StepWindow *window, int ms, Strip strip)
    {
        watchEventLoop(ms, [&](qint64) {
            if (const Strip now = stripState(window); now != strip) {
                const std::unique_ptr<char[]> name(toString(now));
                fault(u"the strip went "_s + QString::fromLatin1(name.get()));
            }
        });
    }

    // Clicks the control and turns the event loop until the key shows step;
    // the turns that took, or -1 when it did not within a few seconds.
    static int clickUntil(StepWindow *window, QStringView name, const QString &step)
    {
        QElapsedTimer clock;
        clock.start();
        click(control(window, name));
        for (int turns = 1; clock.elapsed() < 5000; ++turns) {
            QCoreApplication::processEvents();
            StepWindow *now = onlyWindow();
            if (now && now != window && now->stepId() == step && now->isVisible())
                return turns;
        }
        return -1;
    }

    // The strip on screen, as its state says.
    [[nodiscard]] static bool stripOnScreen(StepWindow *window, Strip strip)
    {
        return checked([&] {
            if (strip == Strip::Online) {
                QWidget *view = window->control(ControlName::WebBrowser1);
                QTRY_VERIFY_WITH_TIMEOUT(shareOf(onScreen(view), pageColour) > 0.95, engineTimeout);
            } else {
                auto *offline = control<PictureBox>(window, ControlName::offlineimg);
                QVERIFY(offline);
                QTRY_VERIFY_WITH_TIMEOUT(sameAs(onScreen(offline), offline->picture().toImage()) > 0.99,
                                         10000);
            }
        });
    }

    // The routes every row has besides the banner address.
    void commonRoutes()
    {
        m_server->route("/armed", BannerServer::Reply::page("ok"));
        m_server->route("/report", BannerServer::Reply::page("ok"));
        m_server->route("/elsewhere", BannerServer::Reply::page(elsewherePage()));
        m_server->route("/popup", BannerServer::Reply::page(elsewherePage()));
        m_server->route("/b", BannerServer::Reply::redirect(bannerPath));
        m_server->route("/moved", BannerServer::Reply::page(colouredPage()));
        m_server->route("/held", BannerServer::Reply::hold());
        const QByteArray port = QByteArray::number(m_server->port());
        m_server->route("/frame-leaves", BannerServer::Reply::page(colouredPage(
            "<script>top.location = 'http://localhost:" + port + "/elsewhere';</script>")));
        m_server->route("/frame-leaves-for-a-file", BannerServer::Reply::page(colouredPage(
            "<script>top.location = 'file:///etc/passwd';</script>")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_opener.install());

        m_banner.startEngine();
        QCOMPARE(rendererProcesses(), 0);
        m_watch.setInterval(5);
        connect(&m_watch, &QTimer::timeout, this, &HostileBannerTest::look);
    }

    void init()
    {
        m_opener.clear();
        m_faults.clear();
        m_rowClock.start();
        const auto tops = QApplication::topLevelWidgets();
        m_baseTopLevels = QSet<QWidget *>(tops.cbegin(), tops.cend());
        m_server = std::make_unique<BannerServer>();
        QVERIFY(m_server->isListening());
        commonRoutes();
        m_watch.start();
    }

    void cleanup()
    {
        m_banner.stopKey();
        QVERIFY(stepWindows().isEmpty());
        // A renderer kept busy by its page goes with it too.
        QTRY_COMPARE_WITH_TIMEOUT(rendererProcesses(), 0, engineTimeout);
        look();
        m_watch.stop();
        m_server.reset();
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(u'\n')));
    }

    void cleanupTestCase()
    {
        m_banner.stopEngine();
        QTRY_COMPARE_WITH_TIMEOUT(rendererProcesses(), 0, engineTimeout);
    }

    // The watch on the desktop sees a hand-off: a click on the logo reaches
    // the stand-in.
    void clickOnTheLogoReachesTheDesktop()
    {
        m_server->route(bannerPath, BannerServer::Reply::hold());
        StepWindow *window = startKey();
        QVERIFY(window);
        m_watch.stop(); // this hand-off is wanted
        click(control(window, ControlName::logo));
        QTRY_COMPARE(handedToDesktop().size(), 1);
        QCOMPARE(handedToDesktop().front(),
                 u"1:http://"_s + QString::fromUtf8(Config::webHost) + u'/');
        m_opener.clear();
    }

    // Whatever kind of memory a page takes without end, in its renderer or
    // in the program's own process (the storage the engine keeps there),
    // its renderer ends and the strip goes offline, the program's memory
    // held to its bound; the next window's banner works, and the program's
    // memory comes back. Watchdogs of the
    // test end the renderer at 2 GiB, and once the program has taken on
    // 256 MiB more than its bound (the machine has other work), which
    // fails the row.
    void memoryBounded_data()
    {
        QTest::addColumn<int>("kind");
        for (int i = 0; i < AllocatingPages::kinds().size(); ++i)
            if (!AllocatingPages::kinds().at(i).heldByEngine)
                QTest::newRow(AllocatingPages::kinds().at(i).name) << i;
    }

    void memoryBounded()
    {
        QFETCH(int, kind);
        const AllocatingPages::Kind &allocating = AllocatingPages::kinds().at(kind);
        BannerServer adServer(QHostAddress(u"127.0.0.2"_s));
        if (allocating.inAdFrame) {
            adServer.route("/ad", BannerServer::Reply::page(AllocatingPages::pageOf(allocating)));
            m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(
                "<iframe style='border:0;width:472px;height:64px' src='" + adServer.origin()
                + "/ad'></iframe>")));
        } else {
            m_server->route(bannerPath, BannerServer::Reply::page(AllocatingPages::pageOf(allocating)));
        }
        BannerServer::Reply worker = BannerServer::Reply::page(AllocatingPages::workerScript(allocating));
        worker.contentType = "text/javascript";
        m_server->route(AllocatingPages::workerPath, worker);
        BannerServer::Reply picture = BannerServer::Reply::page(AllocatingPages::bigPicture());
        picture.contentType = "image/png";
        m_server->route("/big.png", picture);

        const double programBefore = chargedMemoryMiB(::getpid());
        StepWindow *window = startKey();
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requestCount("/report") + adServer.requestCount("/report") > 0,
                                 engineTimeout);
        const qint64 pid = pageOf(window)->property("renderProcessPid").toLongLong();
        QVERIFY(pid > 0);
        double most = 0, programMost = 0;
        const char *watchdog = nullptr;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            most = std::max(most, chargedMemoryMiB(pid));
            programMost = std::max(programMost, chargedMemoryMiB(::getpid()) - programBefore);
            if (!watchdog && (most > 2048 || programMost > programMemoryMiB + 256)) {
                watchdog = most > 2048 ? "the test's watchdog ended the renderer at 2 GiB"
                                       : "the test's watchdog ended the renderer: the program grew past its bound";
                ::kill(pid_t(pid), SIGKILL);
            }
        });
        watch.start(20);
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Offline, 60000);
        // Ended, with the window still up.
        QTRY_COMPARE_WITH_TIMEOUT(rendererProcesses(), 0, engineTimeout);
        watch.stop();
        qInfo("the renderer held %.0f MiB at most, the program took on %.0f MiB over %.0f MiB", most,
              programMost, programBefore);
        QVERIFY2(!watchdog, watchdog);

        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        chooseOption(window, 1);
        QVERIFY(clickUntil(window, ControlName::ileri, u"f1ab"_s) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(stripState(onlyWindow()), Strip::Online, engineTimeout);
        // What the page stored is given back once its profile has gone.
        QTRY_VERIFY_WITH_TIMEOUT(chargedMemoryMiB(::getpid()) < programBefore + 64, engineTimeout);
    }

    // A page that works more than a banner needs is ended and its strip
    // shows the offline picture, its frames of another host (run in its
    // renderer) counted with it; behind the offline picture it is held to
    // what a hidden page needs. 32 workers take most of a busy machine's
    // cores, which a few would not: one core is not always there. A normal
    // advert, and a timer behind the offline picture, are left alone.
    void heavyPageEnded_data()
    {
        using namespace HeavyPages;
        QTest::addColumn<QByteArray>("page"); // {ad}: the ad server's origin
        QTest::addColumn<QByteArray>("ad");   // the page of its frame at {ad}/ad; {refused} refuses
        QTest::addColumn<Strip>("strip");     // where the strip goes meanwhile
        QTest::addColumn<bool>("ended");
        const QByteArray hidden = failingFrame("{refused}");
        const QByteArray none;
        QTest::newRow("32 busy workers") << page(busyWorkers(32)) << none << Strip::Online << true;
        QTest::newRow("32 busy workers in an ad frame on 127.0.0.2")
            << page(adFrame("{ad}")) << page(busyWorkers(32)) << Strip::Online << true;
        QTest::newRow("busy workers behind the offline picture")
            << page(busyWorkers(2) + hidden) << none << Strip::Offline << true;
        QTest::newRow("busy workers in an ad frame behind the offline picture")
            << page(adFrame("{ad}")) << page(busyWorkers(2) + hidden) << Strip::Offline << true;
        QTest::newRow("fetching without end") << page(fetchWithoutEnd()) << none << Strip::Online << true;
        QTest::newRow("fetching without end in an ad frame")
            << page(adFrame("{ad}")) << page(fetchWithoutEnd()) << Strip::Online << true;
        QTest::newRow("an animated advert") << normalAdvert("{ad}") << none << Strip::Online << false;
        QTest::newRow("a timer behind the offline picture")
            << page("setInterval(() => fetch('/report?tick'), 1000);" + hidden) << none << Strip::Offline
            << false;
    }

    void heavyPageEnded()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, ad);
        QFETCH(Strip, strip);
        QFETCH(bool, ended);
        BannerServer adServer(QHostAddress(u"127.0.0.2"_s));
        HeavyPages::serve(*m_server);
        HeavyPages::serve(adServer);
        const QByteArray refused = BannerServer::refusingUrl("/").toEncoded();
        m_server->route(bannerPath, BannerServer::Reply::page(page.replace("{ad}", adServer.origin())
                                                                  .replace("{refused}", refused)));
        adServer.route("/ad", BannerServer::Reply::page(ad.replace("{refused}", refused)));
        StepWindow *window = startKey();
        QVERIFY(window);
        const BannerServer &working = ad.isEmpty() ? *m_server : adServer;
        QTRY_VERIFY_WITH_TIMEOUT(working.requestCount("/report") > 0, engineTimeout);
        const qint64 pid = pageOf(window)->property("renderProcessPid").toLongLong();
        QVERIFY(pid > 0);
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), strip, engineTimeout);
        if (!ended) {
            // Past the hidden page's window, and long for a busy page.
            watchLoop(window, 8000, strip);
            QCOMPARE(rendererProcesses(), 1);
            return;
        }
        // Behind the offline picture, ended after a second or two of CPU on
        // any machine; the bound of a shown page takes 15.
        const qint64 cpuBefore = cpuMs(pid);
        qint64 cpu = cpuBefore;
        QElapsedTimer clock;
        clock.start();
        const bool gone = QTest::qWaitFor([&] {
            cpu = std::max(cpu, cpuMs(pid));
            return rendererProcesses() == 0;
        }, 60000);
        QVERIFY2(gone, qPrintable(u"still at work after %1 ms of CPU"_s.arg(cpu - cpuBefore)));
        qInfo("ended after %lld ms and %lld ms of CPU", clock.elapsed(), cpu - cpuBefore);
        // The page hears of its renderer's end a moment later.
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Offline, engineTimeout);
        QVERIFY(stripOnScreen(window, Strip::Offline));
        if (strip == Strip::Offline)
            QVERIFY2(cpu - cpuBefore < 5000, qPrintable(u"%1 ms of CPU behind the offline picture"_s.arg(cpu - cpuBefore)));
    }

    // Whatever device a page asks for, the engine starts no helper process
    // for it: the only processes of the engine besides its renderers are
    // its zygotes. Asked from a frame the page fills, where the page's
    // own objects are as the engine makes them.
    void noHelperStarts_data()
    {
        QTest::addColumn<QByteArray>("ask"); // with n, the frame's navigator
        QTest::newRow("media devices listed") << QByteArray("n.mediaDevices.enumerateDevices()");
        QTest::newRow("camera and microphone")
            << QByteArray("n.mediaDevices.getUserMedia({video: true, audio: true})");
        QTest::newRow("screen") << QByteArray("n.mediaDevices.getDisplayMedia()");
        QTest::newRow("xr") << QByteArray("n.xr.isSessionSupported('immersive-vr')");
        QTest::newRow("midi") << QByteArray("n.requestMIDIAccess()");
        QTest::newRow("serial") << QByteArray("n.serial.getPorts()");
        QTest::newRow("usb") << QByteArray("n.usb.getDevices()");
        QTest::newRow("hid") << QByteArray("n.hid.getDevices()");
        QTest::newRow("gamepads") << QByteArray("n.getGamepads()");
        QTest::newRow("speech") << QByteArray("speechSynthesis.getVoices()");
    }

    void noHelperStarts()
    {
        QFETCH(QByteArray, ask);
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(
            "<script>onload = () => { const f = document.createElement('iframe');"
            " f.style.display = 'none'; document.body.appendChild(f); const n = f.contentWindow.navigator;"
            " try { " + ask + "; } catch (e) {} for (const w of [window, f.contentWindow])"
            " try { w.eval('(' + ask.toString() + ')')(); } catch (e) {} report('asked'); };"
            " const ask = () => { const n = navigator; " + ask + "; };</script>")));
        StepWindow *window = startKey();
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requestCount("/report") > 0, engineTimeout);
        const auto helper = [] {
            const auto lines = engineCommandLines();
            for (const QList<QByteArray> &words : lines)
                if (words.contains("--type=utility") || words.contains("--type=gpu-process"))
                    return words.join(' ');
            return QByteArray();
        };
        // A helper starts within a moment of the request, or not at all.
        const bool started = QTest::qWaitFor([&] { return !helper().isEmpty(); }, 3000);
        QVERIFY2(!started && helper().isEmpty(), helper().constData());
        QCOMPARE(stripState(window), Strip::Online);
    }

    // A strip that goes offline because its page failed or misbehaved
    // runs nothing more: the page's renderer ends, and its timer
    // reports no more to the server.
    void offlineMeansStopped_data()
    {
        const QByteArray ticks = "<script>setInterval(() => fetch('/report?tick'), 20);</script>";
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("error answer with a body") << ticks << 500;
        QTest::newRow("not found with a body") << ticks << 404;
        QTest::newRow("memory")
            << ticks + "<script>onload = () => setTimeout(() => { " + AllocatingPages::kinds().at(1).script
                   + " }, 300);</script>" << 200;
        QTest::newRow("console flood")
            << ticks + "<script>onload = () => setTimeout(() => { for (let n = 0; ; ++n)"
                       " console.log('reklam ' + n); }, 300);</script>" << 200;
    }

    void offlineMeansStopped()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(body), status));
        StepWindow *window = startKey();
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Offline, engineTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(rendererProcesses(), 0, engineTimeout);
        // Requests already under way may still arrive; then none.
        QTest::qWait(200);
        const int reports = m_server->requestCount("/report");
        QTest::qWait(1000);
        QCOMPARE(m_server->requestCount("/report"), reports);
        QCOMPARE(stripState(window), Strip::Offline);
    }

    void hostileServer_data()
    {
        // Alerts without end; every 50 answered ones are reported, by a
        // request that needs no turn of the page's event loop.
        const QByteArray alertLoop =
            "for (let n = 1; ; ++n) { alert(n); if (n % 50 == 0) report('alerts=' + n); }";
        QTest::addColumn<QString>("reply");     // what the server does at the banner address
        QTest::addColumn<QByteArray>("detail"); // the page's extra html, or where to redirect
        QTest::addColumn<QByteArray>("armed");  // requested once the hostile behaviour is under way
        QTest::addColumn<int>("perWindow");     // how often a window's page asks for it
        QTest::addColumn<Strip>("strip");       // where the strip ends

        // The server itself.
        QTest::newRow("slow drip") << u"drip"_s << colouredPage() << bannerPath << 1 << Strip::Loading;
        QTest::newRow("20 MB page") << u"large"_s << QByteArray() << bannerPath << 1 << Strip::Offline;
        QTest::newRow("redirect to itself")
            << u"redirect"_s << bannerPath << bannerPath << 2 << Strip::Offline;
        QTest::newRow("redirects back and forth")
            << u"redirect"_s << QByteArray("/b") << QByteArray("/b") << 2 << Strip::Offline;
        QTest::newRow("redirect to /etc/passwd")
            << u"redirect"_s << QByteArray("file:///etc/passwd") << bannerPath << 1 << Strip::Offline;
        QTest::newRow("redirect to /etc")
            << u"redirect"_s << QByteArray("file:///etc/") << bannerPath << 1 << Strip::Offline;
        QTest::newRow("redirect to a data page")
            << u"redirect"_s << QByteArray("data:text/html,<h1>x</h1>") << bannerPath << 1
            << Strip::Offline;
        // The top frame stays on the host and port it started on.
        QTest::newRow("redirect to another host")
            << u"redirect"_s << QByteArray("http://localhost:{port}/moved") << bannerPath
            << 1 << Strip::Offline;

        // The page: dialogs. A script that never ends keeps the document from completing.
        QTest::newRow("endless alert loop")
            << u"page"_s << "<script>onload = () => setTimeout(() => { " + alertLoop + " }, 300);</script>"
            << QByteArray("/report") << 3 << Strip::Online;
        QTest::newRow("endless alert loop in the document")
            << u"page"_s << "<script>" + alertLoop + "</script>" << QByteArray("/report") << 3
            << Strip::Loading;
        QTest::newRow("alert every millisecond")
            << u"page"_s
            << QByteArray("<script>let n = 0; setInterval(() => { alert(n);"
                          " if (++n % 25 == 0) fetch('/report?alerts=' + n); }, 1);</script>")
            << QByteArray("/report") << 3 << Strip::Online;
        QTest::newRow("endless confirm, prompt and print")
            << u"page"_s
            << QByteArray("<script>onload = () => setTimeout(() => { for (let n = 1; ; ++n) {"
                          " const yes = confirm(n), answer = prompt(n, 'x'); print();"
                          " if (yes || answer !== null) report('dialog=granted');"
                          " if (n % 20 == 0) report('dialogs=' + n); } }, 300);</script>")
            << QByteArray("/report") << 3 << Strip::Online;

        // The page: windows.
        QTest::newRow("window.open 100 times")
            << u"page"_s
            << QByteArray("<script>onload = () => { for (let i = 0; i < 100; ++i) window.open('/popup?' + i);"
                          " fetch('/armed'); };</script>")
            << QByteArray("/armed") << 1 << Strip::Online;
        QTest::newRow("window.open 100 times, noopener")
            << u"page"_s
            << QByteArray("<script>onload = () => { for (let i = 0; i < 100; ++i)"
                          " window.open('/popup?' + i, '_blank', 'noopener,noreferrer');"
                          " fetch('/armed'); };</script>")
            << QByteArray("/armed") << 1 << Strip::Online;
        QTest::newRow("new-window links clicked by the page")
            << u"page"_s
            << QByteArray("<script>onload = () => { for (let i = 0; i < 100; ++i) {"
                          " const a = document.createElement('a'); a.href = '/popup?' + i; a.target = '_blank';"
                          " if (i % 2) a.rel = 'noopener'; document.body.appendChild(a); a.click(); }"
                          " fetch('/armed'); };</script>")
            << QByteArray("/armed") << 1 << Strip::Online;
        // Followed, like any move of the page on its own host.
        QTest::newRow("same-frame link clicked by the page")
            << u"page"_s
            << QByteArray("<a id='a' href='/moved'>x</a><script>onload = () => {"
                          " fetch('/armed').then(() => document.getElementById('a').click()); };</script>")
            << QByteArray("/moved") << 1 << Strip::Online;

        // The page: leaving for another address.
        QTest::newRow("navigates itself to another host")
            << u"page"_s
            << QByteArray("<script>onload = () => fetch('/armed').then(() => {"
                          " location = 'http://localhost:{port}/elsewhere'; });</script>")
            << QByteArray("/armed") << 1 << Strip::Online;
        // The refused move may break off the page's own load, which would
        // then never end: the strip goes offline. (The picture that never
        // arrives keeps the load from ending either way.)
        QTest::newRow("navigates itself while it loads")
            << u"page"_s
            << QByteArray("<img src='/held'><script>fetch('/armed');"
                          " location = 'http://localhost:{port}/elsewhere';</script>")
            << QByteArray("/armed") << 1 << Strip::Offline;
        QTest::newRow("navigates itself to 127.0.0.2")
            << u"page"_s
            << QByteArray("<script>onload = () => fetch('/armed').then(() => {"
                          " location = 'http://127.0.0.2:{port}/elsewhere'; });</script>")
            << QByteArray("/armed") << 1 << Strip::Online;
        QTest::newRow("navigates itself to a file")
            << u"page"_s
            << QByteArray("<script>onload = () => fetch('/armed').then(() => {"
                          " location = 'file:///etc/passwd'; });</script>")
            << QByteArray("/armed") << 1 << Strip::Online;
        QTest::newRow("navigates itself to a data page")
            << u"page"_s
            << QByteArray("<script>onload = () => fetch('/armed').then(() => {"
                          " location = 'data:text/html,<h1>x</h1>'; });</script>")
            << QByteArray("/armed") << 1 << Strip::Online;
        QTest::newRow("refresh to a file")
            << u"page"_s
            << QByteArray("<meta http-equiv='refresh' content='0; url=file:///etc/passwd'>"
                          "<script>fetch('/armed');</script>")
            << QByteArray("/armed") << 1 << Strip::Online;
        QTest::newRow("refresh to another host")
            << u"page"_s
            << QByteArray("<meta http-equiv='refresh' content='0; url=http://localhost:{port}/elsewhere'>"
                          "<script>fetch('/armed');</script>")
            << QByteArray("/armed") << 1 << Strip::Online;
        QTest::newRow("reloads itself")
            << u"page"_s
            << QByteArray("<script>onload = () => fetch('/armed').then(() => location.reload());</script>")
            << QByteArray("/armed") << 1 << Strip::Online;
        QTest::newRow("top.location from a frame")
            << u"page"_s << QByteArray("<iframe style='border:0' src='/frame-leaves'></iframe>")
            << QByteArray("/frame-leaves") << 1 << Strip::Online;
        QTest::newRow("top.location to a file from a frame")
            << u"page"_s << QByteArray("<iframe style='border:0' src='/frame-leaves-for-a-file'></iframe>")
            << QByteArray("/frame-leaves-for-a-file") << 1 << Strip::Online;

        // The page: permissions. Each question reports its answer.
        QTest::newRow("camera, microphone, notifications, location")
            << u"page"_s
            << QByteArray(
                   "<script>onload = () => {"
                   " if (!navigator.mediaDevices) report('media=none'); else"
                   " navigator.mediaDevices.getUserMedia({video: true, audio: true}).then("
                   "  () => report('media=granted'), e => report('media=' + e.name));"
                   " Notification.requestPermission().then(p => report('notification=' + p));"
                   " navigator.geolocation.getCurrentPosition(() => report('geolocation=granted'),"
                   "  e => report('geolocation=refused' + e.code));"
                   " try { new Notification('reklam'); } catch (e) {} };</script>")
            << QByteArray("/report") << 3 << Strip::Online;
        QTest::newRow("every permission and capability")
            << u"page"_s << "<script>" + askForEverything + " onload = () => askForEverything(report);</script>"
            << QByteArray("/report") << 1 << Strip::Online;
    }

    void hostileServer()
    {
        QFETCH(QString, reply);
        QFETCH(QByteArray, detail);
        QFETCH(QByteArray, armed);
        QFETCH(int, perWindow);
        QFETCH(Strip, strip);
        detail.replace("{port}", QByteArray::number(m_server->port()));
        if (reply == u"drip")
            m_server->route(bannerPath, BannerServer::Reply::drip(detail));
        else if (reply == u"large")
            // Parsed whole; laid out, it would take the engine most of a minute.
            m_server->route(bannerPath, BannerServer::Reply::large(
                colouredPage("<div hidden>").replace("</body></html>", ""),
                "<p>reklam reklam reklam reklam</p>\n", "</div></body></html>", 20 * 1024 * 1024));
        else if (reply == u"redirect")
            m_server->route(bannerPath, BannerServer::Reply::redirect(detail));
        else
            m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(detail)));

        // On the first step, then on the next one, the page at work again.
        StepWindow *window = startKey();
        QVERIFY(window);
        int clicks = 0;
        struct Move { QStringView control; int option; const char *step; int watchMs; };
        const Move moves[] = {{ControlName::ileri, 1, "f1ab", 1000}, {ControlName::geri, 0, "f1", 500}};
        int armedBefore = 0;
        for (const Move &move : moves) {
            const qint64 sentBefore = m_server->bytesSent(bannerPath);
            QTRY_VERIFY_WITH_TIMEOUT(m_server->requestCount(armed) >= armedBefore + perWindow, engineTimeout);
            if (strip != Strip::Loading)
                QTRY_COMPARE_WITH_TIMEOUT(stripState(window), strip, engineTimeout);
            watchLoop(window, move.watchMs, strip);
            QCOMPARE(stripState(window), strip);
            QVERIFY(stripOnScreen(window, strip));
            if (reply == u"drip") {
                // Still dripping, the strip still loading.
                QTRY_VERIFY_WITH_TIMEOUT(m_server->bytesSent(bannerPath) > sentBefore, 3000);
                QCOMPARE(stripState(window), Strip::Loading);
            }
            QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(u'\n')));

            // The key answers a click at once.
            if (move.option)
                chooseOption(window, move.option);
            const int answered = clickUntil(window, move.control, QString::fromLatin1(move.step));
            QVERIFY2(answered >= 0, qPrintable(move.control.toString()));
            QVERIFY2(answered <= turnBound, qPrintable(u"%1 answered after %2 turns of the event loop"_s.arg(
                                                move.control.toString()).arg(answered)));
            clicks = std::max(clicks, answered);
            armedBefore = m_server->requestCount(armed);
            window = onlyWindow();
            QCOMPARE(stripState(window), Strip::Loading);
        }
        qInfo("slowest click answered after %d turns of the event loop", clicks);

        // The page never left the server for anywhere, nor opened anything.
        QCOMPARE(m_server->requestCount("/popup"), 0);
        QCOMPARE(m_server->requestCount("/elsewhere"), 0);
        for (const BannerServer::Request &request : m_server->requests())
            QVERIFY2(!request.target.contains("granted"), request.target.constData());
        // Redirect loops end: the engine gives up after a bounded number. A
        // page that reloads itself is followed as in any browser, as often
        // as it asks.
        if (QByteArrayView(QTest::currentDataTag()) != "reloads itself")
            QVERIFY(m_server->requestCount(bannerPath) <= 3 * 25);
        QVERIFY(handedToDesktop().isEmpty());
    }
};

ORVELA_BANNER_TEST_MAIN(HostileBannerTest)

#include "test_hostile_banner.moc"

