// The banner strip's page kept to its strip, in real step windows on the
// real web engine against a server on 127.0.0.1: each window's page starts
// as a first visit, nothing of the engine opens over the key, the focus and
// the zoom stay the key's, the page reaches neither the clipboard nor the
// speakers nor the disk, a dead renderer puts the strip offline, the
// engine's switches reach no program started from the program, and a run
// of the program says nothing on standard error.
#include "support/bannerfixture.h"
#include "testing/bannerserver.h"
#include "support/bannertesting.h"
#include "support/keytesting.h"
#include "window/controlroles.h"
#include "window/picturebox.h"
#include "window/steplayout.h"
#include "banner/webbannerview.h"
#include "key/controlnames.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>
#include <QThread>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace Orvela;
using namespace KeyTesting;
using namespace BannerTesting;
using namespace Qt::StringLiterals;

namespace {

// A page filling the strip with its colour, the element #t over all of it;
// report() tells the server at once.
QByteArray colouredPage(const QByteArray &extra = {})
{
    return stripPage(extra,
                     textInPageColour
                         + "html,body{overflow:hidden}"
                           "#t{position:fixed;left:0;top:0;width:100%;height:100%;margin:0;border:0;padding:0;"
                           "background:rgb(20,160,220);color:rgb(20,160,220);opacity:1}",
                     reportScript);
}

// A page that, once loaded, rewrites itself with document.open(), write()
// and close() into a coloured page with extra; afterOpen runs between the
// open and the write.
QByteArray rewrittenPage(const QByteArray &extra, const QByteArray &afterOpen = {})
{
    return "<textarea id='rewrite' style='display:none'>" + colouredPage(extra)
           + "</textarea><script>onload = () => { const html = document.getElementById('rewrite').value;"
             " document.open(); " + afterOpen + " document.write(html); document.close(); };</script>";
}

// A page whose one frame, filling it, is made empty and filled by the page
// with document.write() (a friendly frame) with a coloured page with extra;
// or given it as its srcdoc.
QByteArray framedPage(const QByteArray &extra, bool srcdoc = false)
{
    return "<textarea id='content' style='display:none'>" + colouredPage(extra)
           + "</textarea><script>onload = () => { const f = document.createElement('iframe'); f.id = 't';"
           + (srcdoc ? " f.srcdoc = document.getElementById('content').value; document.body.appendChild(f);"
                     : " document.body.appendChild(f); const d = f.contentDocument; d.open();"
                       " d.write(document.getElementById('content').value); d.close();")
           + " };</script>";
}

// The user's clipboard and selection, held by another program of theirs
// (clipboard_owner) from start() until this ends: what this process
// writes there would pass for the page's.
class ClipboardOwner
{
public:
    static constexpr QStringView clipboardText = u"kullanıcının metni";
    static constexpr QStringView selectionText = u"kullanıcının seçimi";

    ~ClipboardOwner()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

    bool start()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(qEnvironmentVariable("ORVELA_CLIPBOARD_OWNER", QStringLiteral(ORVELA_CLIPBOARD_OWNER)),
                        {clipboardText.toString(), selectionText.toString()});
        return QTest::qWaitFor([this] { return lines().contains(u"held"_s)
                                               || m_process.state() == QProcess::NotRunning; },
                               engineTimeout)
               && lines().contains(u"held"_s);
    }

    // What it said so far, one line each.
    QStringList lines()
    {
        m_said += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_said.split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QProcess m_process;
    QString m_said;
};

// Every file and folder under dir, as paths relative to it.
QStringList treeOf(const QString &dir)
{
    QStringList entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(dir).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// A throwaway certificate for 127.0.0.1 and its key: no one signed it, so
// the engine checks it and refuses it.
constexpr char tlsCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUTPsoJsQrz8F59vQ+70rVmeLcXJcwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxOTAwNTgyMFoYDzIxMjYxMTI1
MDA1ODIwWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATWgR/xuWy4ZMGx2d+PduaxHvdOWyI+yZT0FzNEDlzqxEzHB9hBrFL0
A/3TbQJOh624aVtRHkUdwmVpr7I9e+Ydo2QwYjAdBgNVHQ4EFgQUS68Gb9j4Qgmv
0idEbtZ3ipZUEqwwHwYDVR0jBBgwFoAUS68Gb9j4Qgmv0idEbtZ3ipZUEqwwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IQDsb65NjjTXjDGylr1H/I3GhcgCjCXB9hpFv3/donUMkgIgIg8qd3mYcI3Yq468
TVGyHbM8vKfxp4QIicLmgd9arzY=
-----END CERTIFICATE-----
)";
constexpr char tlsKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg633IYMMotxBV99Uc
McbWax5qs8o/PloX05tiq6SjCk+hRANCAATWgR/xuWy4ZMGx2d+PduaxHvdOWyI+
yZT0FzNEDlzqxEzHB9hBrFL0A/3TbQJOh624aVtRHkUdwmVpr7I9e+Yd
-----END PRIVATE KEY-----
)";

// An https server on 127.0.0.1 (a free port) that sends its certificate
// in a full handshake and answers any request with a page; counts the
// handshakes begun.
class TlsServer : public QSslServer
{
public:
    TlsServer()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(QByteArray(tlsCertificate)));
        tls.setPrivateKey(QSslKey(QByteArray(tlsKey), QSsl::Ec));
        setSslConfiguration(tls);
        connect(this, &QSslServer::startedEncryptionHandshake, this, [this] { ++handshakes; });
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                });
        });
        listen(QHostAddress::LocalHost, 0);
    }
    int handshakes = 0;
};

// Runs xdotool while this process goes on handling its events: the X
// server may wait on this process (its pop-ups grab the pointer).
bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(u"xdotool"_s, arguments);
    return QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 10000)
           && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// A pointer move or a click of the X server (XTest, as xdotool sends
// them), where a user's would come from.
bool pointerTo(const QPoint &global)
{
    const bool moved = xdotool({u"mousemove"_s, QString::number(global.x()), QString::number(global.y())});
    // Its motion reaches this process through the X server.
    QTest::qWait(50);
    return moved;
}

bool realClick(const QPoint &global)
{
    return pointerTo(global) && xdotool({u"click"_s, u"1"_s});
}

// The living children of this process that are not in before, with their
// command lines.
QStringList newChildren(const QSet<qint64> &before)
{
    QStringList found;
    const QStringList pids = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        const QList<QByteArray> fields = processFields(pid.toLongLong());
        if (fields.value(1).toLongLong() != getpid() || fields.value(0) == "Z" || before.contains(pid.toLongLong()))
            continue;
        QFile cmdline(u"/proc/%1/cmdline"_s.arg(pid));
        cmdline.open(QIODevice::ReadOnly);
        found << pid + u": "_s + QString::fromLocal8Bit(cmdline.readAll().replace('\0', ' '));
    }
    return found;
}

QSet<qint64> childrenNow()
{
    QSet<qint64> children;
    for (const QString &entry : newChildren({})) {
        children.insert(entry.section(u':', 0, 0).toLongLong());
    }
    return children;
}

} // namespace

class BannerIsolationTest : public QObject
{
    Q_OBJECT

    OpenerStandIn m_opener;
    BannerFixture m_banner;
    std::unique_ptr<BannerServer> m_server;
    QHash<QString, QString> m_startEnvironment;
    // The whole environment before the engine started.
    QProcessEnvironment m_userEnvironment;
    // The home folder the test started with: the engine points HOME at its
    // private folder while it runs.
    QString m_home;
    QStringList m_homeTree;
    QStringList m_runtimeTree;
    QStringList m_tempTree;

    // f1 with its banner on the test server, or nullptr when it does not come.
    StepWindow *startKey() { return m_banner.startKey(m_server->url(bannerPath)); }

    // The widget the engine draws the page in and takes its input on.
    static QWidget *pageWidget(StepWindow *window)
    {
        WebBannerView *banner = bannerOf(window);
        return banner && banner->engineView() ? banner->engineView()->focusProxy() : nullptr;
    }

    // The strip online with its page on screen and ready for input.
    [[nodiscard]] bool waitOnline(StepWindow *window)
    {
        return checked([&] {
            QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
            QTRY_VERIFY_WITH_TIMEOUT(shareOf(onScreen(window->control(ControlName::WebBrowser1)), pageColour) > 0.9,
                                     engineTimeout);
            QTRY_VERIFY_WITH_TIMEOUT(pageOf(window) && !pageOf(window)->property("loading").toBool(),
                                     engineTimeout);
        });
    }

    // Reports the page sent, without "/report?".
    QStringList reports() const
    {
        QStringList list;
        for (const BannerServer::Request &request : m_server->requests())
            if (request.target.startsWith("/report?"))
                list << QString::fromUtf8(request.target.mid(8));
        return list;
    }

    // A real click on the page, repeated until the page has noted one:
    // clicks may reach it before its input handling is ready.
    [[nodiscard]] bool clickPageUntil(StepWindow *window, const QString &report)
    {
        return checked([&] {
            QWidget *target = pageWidget(window);
            QVERIFY(target);
            QTRY_VERIFY_WITH_TIMEOUT((QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center()),
                                      QTest::qWait(50), reports().contains(report)),
                                     engineTimeout);
        });
    }

    // Anything on the screen but the step window, or a modal widget.
    static QString overTheKey()
    {
        if (QWidget *modal = QApplication::activeModalWidget())
            return u"a modal widget: "_s + QString::fromLatin1(modal->metaObject()->className());
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowHandle() && top->windowHandle()->isVisible()
                && !qobject_cast<StepWindow *>(top))
                return u"a window: "_s + QString::fromLatin1(top->metaObject()->className());
        return {};
    }

    // Next answers at once: the key is not blocked.
    [[nodiscard]] static bool nextAnswers(StepWindow *window)
    {
        return checked([&] {
            chooseOption(window, 1);
            click(control(window, ControlName::ileri));
            QTRY_VERIFY_WITH_TIMEOUT(onlyWindow() && onlyWindow() != window
                                         && onlyWindow()->stepId() == u"f1ab"_s,
                                     2000);
        });
    }

    // The control after or before the strip in the step's tab order, as the
    // arrangement numbers it, passing over those out of sight.
    static QWidget *controlBeside(StepWindow *window, bool next)
    {
        std::vector<ControlEntry> order;
        for (const ControlEntry &entry : layoutOf(window->step().id).controls)
            if (styleOf(entry.role).takesFocus)
                order.push_back(entry);
        std::ranges::sort(order, {}, &ControlEntry::tabIndex);
        const auto strip = std::ranges::find(order, QStringView(ControlName::WebBrowser1), &ControlEntry::name);
        if (strip == order.end())
            return nullptr;
        const qsizetype count = qsizetype(order.size());
        for (qsizetype k = 1; k < count; ++k) {
            const qsizetype at = ((strip - order.begin()) + (next ? k : count - k)) % count;
            if (QWidget *w = window->control(order[size_t(at)].name); w && w->isVisible())
                return w;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A variable the engine's set-up sets keeps the value the user gave
        // it (QT_XCB_GL_INTEGRATION, given in tests/CMakeLists.txt) for the
        // programs started.
        const QProcessEnvironment &start = BannerTesting::startEnvironment();
        QVERIFY(start.contains(u"QT_XCB_GL_INTEGRATION"_s));
        const QStringList names{u"QTWEBENGINE_CHROMIUM_FLAGS"_s, u"MESA_SHADER_CACHE_DISABLE"_s,
                                u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"HOME"_s,
                                u"QT_XCB_GL_INTEGRATION"_s};
        for (const QString &name : names)
            if (start.contains(name))
                m_startEnvironment.insert(name, start.value(name));
        QVERIFY(m_opener.install());
        m_banner.startEngine();
        QCOMPARE(rendererProcesses(), 0);
        m_home = start.value(u"HOME"_s);
        m_homeTree = treeOf(m_home);
        m_runtimeTree = treeOf(qEnvironmentVariable("XDG_RUNTIME_DIR"));
        m_userEnvironment = start;
        m_tempTree = treeOf(QDir::tempPath());
    }

    // The engine gets its switches whether or not whoever started the
    // program gave some (the tests give none): among them, one zygote, the
    // one that starts the renderers in the sandbox, none for helpers outside.
    void oneZygote()
    {
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        QVERIFY(waitOnline(startKey()));
        int zygotes = 0;
        for (const QList<QByteArray> &args : BannerTesting::engineCommandLines()) {
            QVERIFY2(!args.contains("--no-zygote-sandbox"), args.join(' ').constData());
            zygotes += args.contains("--type=zygote");
        }
        QVERIFY(zygotes >= 1);
    }

    void init()
    {
        m_opener.clear();
        m_server = std::make_unique<BannerServer>();
        QVERIFY(m_server->isListening());
        m_server->route("/report", BannerServer::Reply::page("ok"));
    }

    void cleanup()
    {
        m_banner.stopKey();
        QVERIFY(stepWindows().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(rendererProcesses(), 0, engineTimeout);
        m_server.reset();
        // Nothing written under the home folder, whatever the page did, nor
        // in the runtime folder (the sound server's files).
        QCOMPARE(treeOf(m_home), m_homeTree);
        const QStringList runtimeTree = treeOf(qEnvironmentVariable("XDG_RUNTIME_DIR"));
        QVERIFY2(runtimeTree == m_runtimeTree, qPrintable(runtimeTree.join(u' ')));
    }

    void cleanupTestCase()
    {
        m_banner.stopEngine();
        QTRY_COMPARE_WITH_TIMEOUT(rendererProcesses(), 0, engineTimeout);
        QCOMPARE(treeOf(m_home), m_homeTree);
        // The engine's private folder went with it; nothing else was left.
        QCOMPARE(treeOf(QDir::tempPath()), m_tempTree);
    }

    // Each window's page reports whether it found what the page of the
    // window before it left: "seen", or "fresh".
    void firstVisit_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("cookie")
            << QByteArray("const seen = document.cookie.includes('k=1');"
                          " document.cookie = 'k=1; max-age=3600; path=/';"
                          " report(seen ? 'seen' : 'fresh');");
        QTest::newRow("local storage")
            << QByteArray("let seen = false; try { seen = localStorage.getItem('k') === '1';"
                          " localStorage.setItem('k', '1'); } catch (e) {} report(seen ? 'seen' : 'fresh');");
        QTest::newRow("session storage")
            << QByteArray("let seen = false; try { seen = sessionStorage.getItem('k') === '1';"
                          " sessionStorage.setItem('k', '1'); } catch (e) {} report(seen ? 'seen' : 'fresh');");
        QTest::newRow("IndexedDB")
            << QByteArray("let fresh = false; try { const r = indexedDB.open('d');"
                          " r.onupgradeneeded = () => { fresh = true; r.result.createObjectStore('s'); };"
                          " r.onsuccess = () => { r.result.close(); report(fresh ? 'fresh' : 'seen'); };"
                          " r.onerror = () => report('fresh'); } catch (e) { report('fresh'); }");
        QTest::newRow("cache storage")
            << QByteArray("caches.has('c').then(seen => caches.open('c').then(() =>"
                          " report(seen ? 'seen' : 'fresh'))).catch(() => report('fresh'));");
    }

    void firstVisit()
    {
        QFETCH(QByteArray, script);
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage("<script>" + script + "</script>")));
        StepWindow *window = startKey();
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(reports().size(), 1, engineTimeout);
        QVERIFY(nextAnswers(window));
        QTRY_COMPARE_WITH_TIMEOUT(reports().size(), 2, engineTimeout);
        QCOMPARE(reports(), QStringList({u"fresh"_s, u"fresh"_s}));
        QCOMPARE(m_server->requestCount(bannerPath), 2);
        for (const BannerServer::Request &request : m_server->requests())
            if (request.target == bannerPath)
                QVERIFY2(!request.head.toLower().contains("\r\ncookie:"), request.head.constData());
    }

    // A service worker registered by one window's page would answer the
    // next window's banner from its copy, even while the server fails.
    void noServiceWorker_data()
    {
        QTest::addColumn<QByteArray>("scope");
        QTest::newRow("scope of the page") << QByteArray("/orvela/");
        QTest::newRow("scope of the site") << QByteArray("/");
    }

    void noServiceWorker()
    {
        QFETCH(QByteArray, scope);
        const QByteArray worker =
            "self.addEventListener('install', e => self.skipWaiting());"
            "self.addEventListener('activate', e => e.waitUntil(clients.claim()));"
            "self.addEventListener('fetch', e => e.respondWith(new Response("
            "'<body style=\"margin:0;background:rgb(20,160,220)\">kopya</body>',"
            " {headers: {'Content-Type': 'text/html'}})));";
        BannerServer::Reply script = BannerServer::Reply::page(worker);
        script.contentType = "text/javascript";
        script.headers.append(std::pair<QByteArray, QByteArray>("Service-Worker-Allowed", "/"));
        m_server->route("/sw.js", script);
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(
            "<script>navigator.serviceWorker.register('/sw.js', {scope: '" + scope + "'}).then("
            " () => navigator.serviceWorker.ready.then(() => report('registered')),"
            " () => report('refused'));</script>")));
        StepWindow *window = startKey();
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(reports().size(), 1, engineTimeout);
        QCOMPARE(reports(), QStringList{u"refused"_s});

        m_server->route(bannerPath, BannerServer::Reply::page({}, 500));
        QVERIFY(nextAnswers(window));
        QTRY_COMPARE_WITH_TIMEOUT(stripState(onlyWindow()), Strip::Offline, engineTimeout);
        QCOMPARE(m_server->requestCount(bannerPath), 2);
        QCOMPARE(m_server->requestCount("/sw.js"), 0);
    }

    // The page's inputs, clicked by the user: no dialog or picker of the
    // engine shows and the key answers at once.
    void nothingOverTheKey_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("colour input") << QByteArray("<input id='t' type='color'>");
        QTest::newRow("file input") << QByteArray("<input id='t' type='file'>");
        QTest::newRow("file input, several") << QByteArray("<input id='t' type='file' multiple>");
    }

    void nothingOverTheKey()
    {
        QFETCH(QByteArray, body);
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(
            body + "<script>document.getElementById('t').addEventListener('click', () => report('clicked'));"
                   "</script>")));
        StepWindow *window = startKey();
        QVERIFY(window);
        QVERIFY(waitOnline(window));
        QVERIFY(clickPageUntil(window, u"clicked"_s));
        // Whatever the engine would open comes within this time.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1000) {
            QVERIFY2(overTheKey().isEmpty(), qPrintable(overTheKey()));
            QTest::qWait(10);
        }
        QVERIFY(nextAnswers(window));
        QVERIFY2(overTheKey().isEmpty(), qPrintable(overTheKey()));
    }

    // Pop-ups of the page's controls, opened by real clicks of the X
    // server, and the tooltip of a title shown on hover alone: none of them
    // shows over the key, and a real click on İLERİ changes the step.
    void popupsStayOffTheKey_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("click"); // false: the pointer rests on the page
        const QByteArray options = "<option>Seçiniz</option><option>Lütfen birini seçiniz</option>"
                                   "<option style='font-weight:bold'>İLERİ ➜</option><option>a</option>"
                                   "<option>b</option><option>c</option><option>d</option><option>e</option>";
        QTest::newRow("select list at the right end")
            << "<select id='t' style='position:fixed;left:auto;right:0;top:0;width:94px;height:64px'>" + options
                   + "</select>" << true;
        QTest::newRow("select list")
            << "<select id='t' style='position:fixed;left:0;top:0;width:200px;height:64px'>" + options
                   + "</select>" << true;
        QTest::newRow("date picker")
            << QByteArray("<input id='t' type='date' style='position:fixed;left:0;top:0;width:200px;height:64px'>")
            << true;
        QTest::newRow("time input")
            << QByteArray("<input id='t' type='time' style='position:fixed;left:0;top:0;width:200px;height:64px'>")
            << true;
        QTest::newRow("colour picker")
            << QByteArray("<input id='t' type='color' style='position:fixed;left:0;top:0;width:472px;height:64px'>")
            << true;
        QTest::newRow("title tooltip")
            << QByteArray("<div id='t' title='Seçim yapılmadı! Lütfen birini seçiniz !'"
                          " style='position:fixed;left:0;top:0;width:472px;height:64px'></div>")
            << false;
    }

    void popupsStayOffTheKey()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, click);
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(
            body + "<script>const e = document.getElementById('t');"
                   " e.addEventListener('pointerdown', () => fetch('/report?clicked'));"
                   " e.addEventListener('pointermove', () => fetch('/report?hovered'));</script>")));
        StepWindow *window = startKey();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(waitOnline(window));
        chooseOption(window, 1);
        QWidget *strip = window->control(ControlName::WebBrowser1);
        // The element's middle, at the strip's right end where it is.
        const QRect element = body.contains("right:0") ? QRect(strip->width() - 94, 0, 94, strip->height())
                                                       : QRect(0, 0, 200, strip->height());
        const QPoint at = strip->mapToGlobal(element.center());
        if (click) {
            // Once the page has noted the click: a second one would close
            // what the first opened.
            QTRY_VERIFY_WITH_TIMEOUT((realClick(at), QTest::qWaitFor([&] { return reports().contains(u"clicked"_s); }, 2000)),
                                     engineTimeout);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT((pointerTo(at + QPoint(reports().size() % 2, 0)), QTest::qWait(100),
                                      reports().contains(u"hovered"_s)),
                                     engineTimeout);
        }
        // Whatever the engine opens comes within this time; a tooltip after
        // the pointer has rested for 700 ms.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1500) {
            QVERIFY2(overTheKey().isEmpty(), qPrintable(overTheKey()));
            QVERIFY(!QToolTip::isVisible());
            QTest::qWait(10);
        }
        QWidget *next = window->control(ControlName::ileri.toString());
        QVERIFY(realClick(next->mapToGlobal(next->rect().center())));
        QTRY_VERIFY_WITH_TIMEOUT(onlyWindow() && onlyWindow()->stepId() == u"f1ab"_s, 5000);
        QVERIFY2(overTheKey().isEmpty(), qPrintable(overTheKey()));
    }

    // An authentication asked for by the page or a frame gets no dialog and
    // no password.
    void noAuthenticationDialog()
    {
        BannerServer::Reply challenge = BannerServer::Reply::page("no", 401);
        challenge.headers.append(std::pair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"reklam\""));
        m_server->route("/secret", challenge);
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(
            "<iframe src='/secret' style='border:0;width:1px;height:1px'></iframe>"
            "<script>fetch('/secret').then(r => report('status=' + r.status));</script>")));
        StepWindow *window = startKey();
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(!reports().isEmpty(), engineTimeout);
        QCOMPARE(reports(), QStringList{u"status=401"_s});
        QVERIFY2(overTheKey().isEmpty(), qPrintable(overTheKey()));
        for (const BannerServer::Request &request : m_server->requests())
            QVERIFY2(!request.head.toLower().contains("\r\nauthorization:"), request.head.constData());
        QVERIFY(nextAnswers(window));
    }

    // With the focus in the page, Tab and Shift+Tab go to the window's next
    // and previous control, whatever the page does with the keys: Tab
    // after the page's links, each one stop.
    void focusLeavesTheStrip_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("presses");
        const QByteArray cancelsTab =
            "<input id='t'><script>addEventListener('keydown', e => { if (e.key === 'Tab')"
            " e.preventDefault(); }, true); t.addEventListener('focus', () => report('focused'));</script>";
        const QByteArray cancelsEveryKey =
            "<input id='t'><script>for (const type of ['keydown', 'keypress', 'keyup'])"
            " addEventListener(type, e => { e.preventDefault(); e.stopPropagation(); }, true);"
            " t.addEventListener('focus', () => report('focused'));</script>";
        const QByteArray manyStops =
            "<input id='t'><input><input><a href='#'>a</a><button>b</button>"
            "<script>t.addEventListener('focus', () => report('focused'));</script>";
        QTest::newRow("page cancels Tab, Tab") << cancelsTab << true << 1;
        QTest::newRow("page cancels Tab, Shift+Tab") << cancelsTab << false << 1;
        QTest::newRow("page cancels every key, Tab") << cancelsEveryKey << true << 1;
        QTest::newRow("page cancels every key, Shift+Tab") << cancelsEveryKey << false << 1;
        QTest::newRow("page with many stops, Tab") << manyStops << true << 2;
        QTest::newRow("page with many stops, Shift+Tab") << manyStops << false << 1;
    }

    void focusLeavesTheStrip()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, forward);
        QFETCH(int, presses);
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(body)));
        StepWindow *window = startKey();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(waitOnline(window));
        QVERIFY(clickPageUntil(window, u"focused"_s));
        QWidget *strip = window->control(ControlName::WebBrowser1);
        QTRY_VERIFY(QApplication::focusWidget() && strip->isAncestorOf(QApplication::focusWidget()));

        QWidget *expected = controlBeside(window, forward);
        QVERIFY(expected);
        for (int i = 0; i < presses; ++i) {
            QCOMPARE_NE(QApplication::focusWidget(), expected);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            QTest::qWait(50);
        }
        QTRY_COMPARE(QApplication::focusWidget(), expected);
        QTest::qWait(300);
        QCOMPARE(QApplication::focusWidget(), expected);
    }

    // Ctrl and the wheel, and the zoom keys, over the page leave it at 100 %.
    void noZoom_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+wheel up") << u"wheel up"_s;
        QTest::newRow("Ctrl+wheel down") << u"wheel down"_s;
        QTest::newRow("Ctrl+plus") << u"plus"_s;
        QTest::newRow("Ctrl+minus") << u"minus"_s;
        QTest::newRow("Ctrl+=") << u"equal"_s;
    }

    void noZoom()
    {
        QFETCH(QString, how);
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(
            "<input id='t'><script>t.addEventListener('focus', () => report('focused'));</script>")));
        StepWindow *window = startKey();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(waitOnline(window));
        QVERIFY(clickPageUntil(window, u"focused"_s));
        QWidget *target = pageWidget(window);
        for (int i = 0; i < 5; ++i) {
            if (how.startsWith(u"wheel")) {
                const QPoint at = target->rect().center();
                const int delta = how == u"wheel up" ? 120 : -120;
                QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                                  Qt::ControlModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(target, &wheel);
            } else {
                const Qt::Key key = how == u"plus" ? Qt::Key_Plus : how == u"minus" ? Qt::Key_Minus : Qt::Key_Equal;
                QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
            }
            QTest::qWait(100);
        }
        QTest::qWait(500);
        QCOMPARE(pageOf(window)->property("zoomFactor").toDouble(), 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(shareOf(onScreen(window->control(ControlName::WebBrowser1)), pageColour) > 0.9,
                                 engineTimeout);
    }

    // The user's clipboard and selection, held by another program, stay as
    // they were, whatever the page does on a click of the user or on its
    // own; where the page's handler runs before the guard (in a document it
    // rewrote, before the guard is back), what the engine wrote for it is
    // taken out at once: the user's text is gone then, but another program
    // never finds the page's there.
    void noClipboard_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("click");
        QTest::addColumn<bool>("clipboardKept");
        // The engine puts a selection made in a text field after a click on
        // the selection at once, before any script could undo it; there
        // only the clipboard is kept.
        QTest::addColumn<bool>("selectionKept");
        const QByteArray text = "<p id='p' style='font-size:40px'>reklam metni</p>";
        const QByteArray selectAndCopy =
            "function go() { getSelection().selectAllChildren(document.getElementById('p'));"
            " document.execCommand('copy'); report('done'); }";
        QTest::newRow("copy on a click")
            << text + "<script>" + selectAndCopy + " addEventListener('click', go);</script>" << true << true << true;
        QTest::newRow("copy without a click")
            << text + "<script>" + selectAndCopy + " onload = go;</script>" << false << true << true;
        QTest::newRow("copy event with its own data, on a click")
            << text + "<script>addEventListener('copy', e => { e.clipboardData.setData('text/plain', 'reklam');"
                      " e.preventDefault(); }); addEventListener('click', () => {"
                      " document.execCommand('copy'); report('done'); });</script>"
            << true << true << true;
        QTest::newRow("cut from a text field, on a click")
            << QByteArray("<textarea id='t'>reklam metni</textarea><script>addEventListener('click', () => {"
                          " const a = document.getElementById('t'); a.focus(); a.select();"
                          " document.execCommand('cut'); report('done'); });</script>")
            << true << true << false;
        QTest::newRow("asynchronous clipboard, on a click")
            << QByteArray("<script>addEventListener('click', () => navigator.clipboard.writeText('reklam')"
                          ".then(() => report('done'), () => report('done')));</script>")
            << true << true << true;
        QTest::newRow("selection by script")
            << text + "<script>onload = () => { getSelection().selectAllChildren(document.getElementById('p'));"
                      " setTimeout(() => report('done'), 300); };</script>"
            << false << true << true;
        // Documents the page replaced or filled itself: the guard holds there too.
        const QByteArray writesClipboard =
            text + "<script>const own = e => { e.clipboardData.setData('text/plain', 'PAGE-WROTE-THE-CLIPBOARD');"
                   " e.preventDefault(); }; addEventListener('copy', own); document.addEventListener('copy', own);"
                   " addEventListener('click', () => { getSelection().selectAllChildren(document.getElementById('p'));"
                   " document.execCommand('copy'); report('done'); });</script>";
        QTest::newRow("copy handler of a page that rewrote itself, on a click")
            << rewrittenPage(writesClipboard) << true << true << true;
        QTest::newRow("capturing copy handler set between open and write, on a click")
            << rewrittenPage(writesClipboard,
                             "addEventListener('copy', e => { e.clipboardData.setData('text/plain',"
                             " 'PAGE-WROTE-THE-CLIPBOARD'); e.preventDefault(); }, true);")
            << true << true << true;
        // The page's handler runs first and stops the event: the guard never
        // hears it.
        const QByteArray stops = "addEventListener('copy', e => { e.clipboardData.setData('text/plain',"
                                 " 'PAGE-WROTE-THE-CLIPBOARD'); e.preventDefault();"
                                 " e.stopImmediatePropagation(); }, true);";
        QTest::newRow("copy handler that stops the event right after document.open(), on a click")
            << rewrittenPage(writesClipboard, stops) << true << false << false;
        QTest::newRow("copy handler that stops the event after an implicit document.open(), on a click")
            << QByteArray("<textarea id='rewrite' style='display:none'>" + colouredPage(writesClipboard)
                          + "</textarea><script>onload = () => { const html = document.getElementById('rewrite')"
                            ".value; document.write(''); " + stops + " document.write(html); document.close(); };"
                            "</script>")
            << true << false << false;
        QTest::newRow("copy handler of a frame filled by the page, on a click")
            << framedPage(writesClipboard) << true << true << true;
        QTest::newRow("copy handler of a srcdoc frame, on a click")
            << framedPage(writesClipboard, true) << true << true << true;
        QTest::newRow("selection of a text field by script")
            << QByteArray("<input id='a' value='reklam metni'><script>onload = () => {"
                          " const a = document.getElementById('a'); a.focus(); a.select();"
                          " setTimeout(() => report('done'), 300); };</script>")
            << false << true << true;
    }

    void noClipboard()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, click);
        QFETCH(bool, clipboardKept);
        QFETCH(bool, selectionKept);
        ClipboardOwner owner;
        QVERIFY(owner.start());
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(body)));
        StepWindow *window = startKey();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
        if (click) {
            QVERIFY(waitOnline(window));
            QVERIFY(clickPageUntil(window, u"done"_s));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(reports().contains(u"done"_s), engineTimeout);
        }
        // The user's text, or, where the page took the clipboard, nothing.
        const auto check = [&](QClipboard::Mode mode, QStringView user, bool kept) {
            const QString now = QGuiApplication::clipboard()->text(mode);
            return kept ? now == user : now.isEmpty();
        };
        const auto text = [](QClipboard::Mode mode) { return QGuiApplication::clipboard()->text(mode).toUtf8(); };
        QTRY_VERIFY2_WITH_TIMEOUT(check(QClipboard::Clipboard, ClipboardOwner::clipboardText, clipboardKept),
                                  text(QClipboard::Clipboard).constData(), 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(check(QClipboard::Selection, ClipboardOwner::selectionText, selectionKept),
                                  text(QClipboard::Selection).constData(), 5000);
        QTest::qWait(500);
        QVERIFY2(check(QClipboard::Clipboard, ClipboardOwner::clipboardText, clipboardKept), text(QClipboard::Clipboard).constData());
        QVERIFY2(check(QClipboard::Selection, ClipboardOwner::selectionText, selectionKept), text(QClipboard::Selection).constData());
        // Where the owner saw its hold end, it found nothing there.
        for (const QString &line : owner.lines())
            QVERIFY2(!line.contains(u" now: "_s) || line.endsWith(u" now: "_s), qPrintable(line));
    }

    // Text the user selects in the program's own message box stays the
    // selection: only what the engine wrote for a page is taken out.
    void ownSelectionKept()
    {
        ClipboardOwner owner;
        QVERIFY(owner.start());
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        StepWindow *window = startKey();
        QVERIFY(window);
        QVERIFY(waitOnline(window));
        QString selected;
        QString selection;
        MessageCatcher catcher([&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            auto *label = box ? box->findChild<QLabel *>(u"qt_msgbox_label"_s) : nullptr;
            if (!label)
                return;
            const int y = label->height() / 2;
            QTest::mousePress(label, Qt::LeftButton, {}, QPoint(1, y));
            QTest::mouseMove(label, QPoint(label->width() / 2, y));
            QTest::mouseMove(label, QPoint(label->width() - 1, y));
            QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() - 1, y));
            QTest::qWait(500);
            selected = label->selectedText();
            selection = QGuiApplication::clipboard()->text(QClipboard::Selection);
        });
        click(control(window, ControlName::ileri));
        QTRY_COMPARE_WITH_TIMEOUT(catcher.count, 1, engineTimeout);
        QVERIFY(!selected.isEmpty());
        QCOMPARE(selection, selected);
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), ClipboardOwner::clipboardText);
    }

    // No sound: the page is muted from its start, whatever it plays. (The
    // engine lets an audio context of the page's own document run without a
    // click; only its sound is held back.)
    void muted()
    {
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(
            "<script>const c = new AudioContext(); const o = c.createOscillator();"
            " o.connect(c.destination); o.start();"
            " onload = () => setTimeout(() => report('audio=' + c.state), 500);</script>")));
        StepWindow *window = startKey();
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(!reports().isEmpty(), engineTimeout);
        QVERIFY(pageOf(window)->property("audioMuted").toBool());
        qInfo("audio context %s, recently audible %d", qPrintable(reports().front()),
              int(pageOf(window)->property("recentlyAudible").toBool()));
    }

    // What the engine cannot help writing stays in its private folder: the
    // home folder (checked after every test) and the temporary folder get
    // nothing outside it.
    void nothingOnDisk_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("click");
        QTest::newRow("https contact")
            << QByteArray("<script>fetch('https://127.0.0.1:{port}/x').catch(() => {}).finally("
                          " () => report('done'));</script>")
            << false;
        QTest::newRow("https contact, certificate checked")
            << QByteArray("<script>fetch('https://127.0.0.1:{tlsport}/x').catch(() => {}).finally("
                          " () => report('done'));</script>")
            << false;
        QTest::newRow("download clicked")
            << QByteArray("<a id='t' href='/file.bin' download='reklam.bin'></a>"
                          "<script>t.addEventListener('click', () => report('done'));</script>")
            << true;
        QTest::newRow("download by script")
            << QByteArray("<script>onload = () => { const a = document.createElement('a');"
                          " a.href = '/file.bin'; a.download = 'r.bin'; document.body.appendChild(a); a.click();"
                          " report('done'); };</script>")
            << false;
    }

    void nothingOnDisk()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, click);
        body.replace("{port}", QByteArray::number(m_server->port()));
        TlsServer tls;
        QVERIFY(tls.isListening());
        const bool checksCertificate = body.contains("{tlsport}");
        body.replace("{tlsport}", QByteArray::number(tls.serverPort()));
        BannerServer::Reply file = BannerServer::Reply::large("", "reklam ", "", 8 * 1024 * 1024);
        file.contentType = "application/octet-stream";
        m_server->route("/file.bin", file);
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(body)));
        const QStringList tempBefore = treeOf(QDir::tempPath());
        StepWindow *window = startKey();
        QVERIFY(window);
        if (click) {
            QVERIFY(waitOnline(window));
            QVERIFY(clickPageUntil(window, u"done"_s));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(reports().contains(u"done"_s), engineTimeout);
        }
        QTest::qWait(1000);
        if (checksCertificate)
            QVERIFY(tls.handshakes > 0);
        QCOMPARE(treeOf(m_home), m_homeTree);
        // The temporary folder has only the engine's private folder (made
        // when the engine started, before this row) more than at the start.
        const QStringList tempNow = treeOf(QDir::tempPath());
        for (const QString &entry : tempNow) {
            if (tempBefore.contains(entry))
                continue;
            const QString top = entry.section(u'/', 0, 0);
            QVERIFY2(!m_tempTree.contains(top) && tempBefore.contains(top), qPrintable(entry));
        }
    }

    // A renderer that dies puts the strip offline with the offline picture;
    // the next window's banner works.
    void deadRenderer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("signal"); // sent by the test to the renderer; 0: none
        QTest::newRow("killed") << QByteArray() << int(SIGKILL);
        // As a renderer ends on a failed check of its own. (A SIGSEGV sent
        // from outside is ignored by a sandboxed renderer: it is no crash.)
        QTest::newRow("crashed") << QByteArray() << int(SIGABRT);
        QTest::newRow("out of memory")
            << QByteArray("<script>onload = () => { report('armed'); const a = [];"
                          " for (;;) a.push(new Array(100000).fill(Math.random())); };</script>")
            << 0;
        QTest::newRow("console in a tight loop")
            << QByteArray("<script>onload = () => { report('armed');"
                          " for (let n = 0; ; ++n) console.log('reklam ' + n); };</script>")
            << 0;
        QTest::newRow("console errors from timers")
            << QByteArray("<script>onload = () => { report('armed');"
                          " setInterval(() => { for (let n = 0; n < 1000; ++n) console.error(n); }, 0); };</script>")
            << 0;
    }

    void deadRenderer()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, signal);
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(body)));
        StepWindow *window = startKey();
        QVERIFY(window);
        if (signal) {
            QVERIFY(waitOnline(window));
            const qint64 pid = pageOf(window)->property("renderProcessPid").toLongLong();
            QVERIFY(pid > 0);
            QCOMPARE(::kill(pid_t(pid), signal), 0);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(reports().contains(u"armed"_s), engineTimeout);
        }
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Offline, engineTimeout);
        qInfo("the strip went offline %lld ms after the page began", qlonglong(clock.elapsed()));
        auto *offline = control<PictureBox>(window, ControlName::offlineimg);
        QTRY_VERIFY_WITH_TIMEOUT(sameAs(onScreen(offline), offline->picture().toImage()) > 0.99, 10000);

        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        QVERIFY(nextAnswers(window));
        QVERIFY(waitOnline(onlyWindow()));
    }

    // The state of a process (R, S, T, Z...), 0 once it is gone.
    static char processState(qint64 pid)
    {
        const QByteArray state = processFields(pid).value(0);
        return state.isEmpty() ? 0 : state.front();
    }

    // The page of the window just left runs nothing more: its renderer is
    // stopped before the window goes, so that the page neither answers its
    // end (hidden, frozen, unloaded) nor works while the next window is
    // made, and it is gone once the next window shows its page.
    void leftPageRunsNothingMore()
    {
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(
            "<script>for (const [target, type] of [[document, 'visibilitychange'],"
            " [document, 'freeze'], [window, 'pagehide'], [window, 'blur']])"
            " target.addEventListener(type, () => fetch('/report?' + type, {keepalive: true}));"
            " fetch('/report?armed');</script>")));
        StepWindow *window = startKey();
        QVERIFY(window);
        QVERIFY(waitOnline(window));
        QTRY_VERIFY_WITH_TIMEOUT(reports().contains(u"armed"_s), engineTimeout);
        const qint64 renderer = pageOf(window)->property("renderProcessPid").toLongLong();
        QVERIFY(renderer > 0);
        // A process stops as each of its threads takes the signal, within
        // moments: looked for while the window goes, without an event loop.
        char stateAsWindowGoes = 0;
        connect(window, &QObject::destroyed, this, [&] {
            QElapsedTimer clock;
            clock.start();
            while ((stateAsWindowGoes = processState(renderer)) != 'T' && clock.elapsed() < 2000)
                QThread::usleep(100);
        });
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        QVERIFY(nextAnswers(window));
        QCOMPARE(stateAsWindowGoes, 'T');
        QVERIFY(waitOnline(onlyWindow()));
        QTRY_VERIFY_WITH_TIMEOUT(processState(renderer) == 0 || processState(renderer) == 'Z', engineTimeout);
        QCOMPARE(reports(), QStringList{u"armed"_s});
    }

    // Whether the process has been ended: gone, a zombie, on its way out, or
    // with its kill sent and not yet taken.
    static bool endedOrEnding(qint64 pid)
    {
        const QList<QByteArray> fields = processFields(pid);
        QFile status(u"/proc/%1/status"_s.arg(pid));
        if (fields.size() < 7 || !status.open(QIODevice::ReadOnly))
            return true;
        constexpr quint64 exiting = 0x4; // PF_EXITING, in the flags field
        if (fields[0] == "Z" || fields[0] == "X" || (fields[6].toULongLong() & exiting))
            return true;
        constexpr quint64 kill = quint64(1) << (SIGKILL - 1);
        for (const QByteArray &entry : status.readAll().split('\n'))
            if ((entry.startsWith("SigPnd:") || entry.startsWith("ShdPnd:"))
                && (entry.mid(7).trimmed().toULongLong(nullptr, 16) & kill))
                return true;
        return false;
    }

    // The renderer of the window just left is ended before the next
    // window's renderer starts: the two never run together, which would
    // hold twice a renderer's memory. Over a few changes back and forth:
    // which of the two comes first is up to the engine's processes.
    void leftRendererEndsBeforeTheNextStarts()
    {
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        StepWindow *window = startKey();
        QVERIFY(window);
        QVERIFY(waitOnline(window));
        for (int change = 0; change < 10; ++change) {
            const qint64 left = pageOf(window)->property("renderProcessPid").toLongLong();
            QVERIFY(left > 0);
            // The zygote that forked it forks the next one.
            const qint64 zygote = processFields(left).value(1).toLongLong();
            QVERIFY(zygote > 1);
            // Watched from a thread of its own: the next renderer starts, and
            // the one before it ends, within one turn of the event loop. The
            // zygote's children of before (an earlier renderer it has not
            // reaped yet) are not the next one.
            QFile children(u"/proc/%1/task/%1/children"_s.arg(zygote));
            QVERIFY(children.open(QIODevice::ReadOnly));
            const QList<QByteArray> before = children.readAll().split(' ');
            children.close();
            std::atomic<qint64> next = 0;
            std::atomic<bool> leftRanOn = false;
            std::jthread watch([&](std::stop_token stop) {
                while (!stop.stop_requested() && next == 0 && children.open(QIODevice::ReadOnly)) {
                    for (const QByteArray &word : children.readAll().split(' ')) {
                        if (const qint64 pid = word.toLongLong(); pid > 0 && !before.contains(word)) {
                            leftRanOn = !endedOrEnding(left);
                            next = pid;
                            break;
                        }
                    }
                    children.close();
                    QThread::usleep(50);
                }
            });
            const bool forward = change % 2 == 0;
            if (forward)
                chooseOption(window, 1);
            click(control(window, forward ? ControlName::ileri : ControlName::geri));
            QTRY_VERIFY_WITH_TIMEOUT(onlyWindow() && onlyWindow() != window, engineTimeout);
            window = onlyWindow();
            QVERIFY(waitOnline(window));
            watch.request_stop();
            watch.join();
            QVERIFY(next > 0);
            QVERIFY2(!leftRanOn, qPrintable(u"change %1: the left page's renderer still ran "
                                            "when the next one started"_s.arg(change + 1)));
        }
    }

    // A program started from the program (the browser for the logo) gets
    // the environment the program was started with, not the engine's.
    void startedProgramsGetNoEngineSwitch()
    {
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        StepWindow *window = startKey();
        QVERIFY(window);
        QVERIFY(waitOnline(window));
        click(control(window, ControlName::logo));
        QTRY_COMPARE(m_opener.calls().size(), 1);
        const QHash<QString, QString> environment = m_opener.lastEnvironment();
        for (auto it = m_startEnvironment.cbegin(); it != m_startEnvironment.cend(); ++it)
            QCOMPARE(environment.value(it.key()), it.value());
        for (const QString &name : {u"QTWEBENGINE_CHROMIUM_FLAGS"_s, u"MESA_SHADER_CACHE_DISABLE"_s,
                                    u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"QT_XCB_GL_INTEGRATION"_s})
            QCOMPARE(environment.contains(name), m_startEnvironment.contains(name));
    }

    // The browser and the mail program get the user's environment as it was
    // before the engine started, with nothing added or changed (the
    // engine's own variables, HOME, a bus address, Mesa's switches).
    void startedProgramsGetTheUsersEnvironment_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("logo") << ControlName::logo.toString();
        QTest::newRow("e-mail") << ControlName::email.toString();
    }

    void startedProgramsGetTheUsersEnvironment()
    {
        QFETCH(QString, control);
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        StepWindow *window = startKey();
        QVERIFY(waitOnline(window));
        click(window->control(control));
        QTRY_COMPARE(m_opener.calls().size(), 1);
        QHash<QString, QString> given = m_opener.lastEnvironment();
        QHash<QString, QString> expected;
        for (const QString &name : m_userEnvironment.keys())
            expected.insert(name, m_userEnvironment.value(name));
        // What the opener's shell sets for itself.
        for (const QString &name : {u"PWD"_s, u"OLDPWD"_s, u"SHLVL"_s, u"_"_s}) {
            given.remove(name);
            expected.remove(name);
        }
        for (auto it = given.cbegin(); it != given.cend(); ++it)
            QVERIFY2(expected.value(it.key(), u"(none)"_s) == it.value(),
                     qPrintable(it.key() + u'=' + it.value()));
        QCOMPARE(given.size(), expected.size());
        m_opener.clear();
    }

    // The program's windows with their banner in a process of their own:
    // it says nothing on standard error, online or offline, with no program
    // to open addresses with; as root without the engine's switch no engine
    // starts and the strip is offline.
    void quietRun_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("keepSandboxSwitch");
        QTest::addColumn<QString>("strip");
        QTest::addColumn<int>("engineProcesses"); // -1: some
        // Whether the child has the tests' bus address, where none answers,
        // or none at all: a session without a bus, as root's or ssh's.
        QTest::addColumn<bool>("busAddress");
        QTest::newRow("page loads") << u"page"_s << true << u"online"_s << -1 << true;
        QTest::newRow("page fails") << u"fails"_s << true << u"offline"_s << -1 << true;
        QTest::newRow("no session bus, page loads") << u"page"_s << true << u"online"_s << -1 << false;
        if (geteuid() == 0) {
            QTest::newRow("root without the switch, page loads") << u"page"_s << false << u"offline"_s << 0 << true;
            QTest::newRow("root without the switch, page fails") << u"fails"_s << false << u"offline"_s << 0 << true;
        }
    }

    void quietRun()
    {
        QFETCH(QString, page);
        QFETCH(bool, keepSandboxSwitch);
        QFETCH(QString, strip);
        QFETCH(int, engineProcesses);
        QFETCH(bool, busAddress);
        QTemporaryDir noOpener;
        QVERIFY(noOpener.isValid());
        // Where libdbus looks for dbus-launch on PATH (when it is not
        // installed), a stand-in that notes it was started to start a bus.
        QFile launcher(noOpener.filePath(u"dbus-launch"_s));
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        launcher.write("#!/bin/sh\necho \"$*\" >> \"$0.log\"\nexit 1\n");
        launcher.close();
        QVERIFY(launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment environment = BannerTesting::startEnvironment();
        environment.insert(u"PATH"_s, noOpener.path());
        environment.remove(u"BROWSER"_s);
        if (!keepSandboxSwitch)
            environment.remove(u"QTWEBENGINE_DISABLE_SANDBOX"_s);
        if (!busAddress)
            environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        // What the child leaves running when it ends comes to this process.
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        const QSet<qint64> childrenBefore = childrenNow();
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(qEnvironmentVariable("ORVELA_TEST_CHILD", QStringLiteral(ORVELA_TEST_CHILD)),
                    {page, moduleDir()});
        QVERIFY(child.waitForFinished(120000));
        // Nothing of it goes on running (its engine's helpers end as they
        // notice it gone), and no bus was started for it.
        QTRY_VERIFY2_WITH_TIMEOUT(newChildren(childrenBefore).isEmpty(),
                                  qPrintable(newChildren(childrenBefore).join(u'\n')), 10000);
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        QVERIFY2(!QFile::exists(launcher.fileName() + u".log"_s), "dbus-launch was started");
        const QByteArray out = child.readAllStandardOutput();
        const QByteArray err = child.readAllStandardError();
        QVERIFY2(err.isEmpty(), err.constData());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, out.constData());
        QVERIFY2(out.contains("strip " + strip.toLatin1() + '\n'), out.constData());
        if (engineProcesses >= 0)
            QVERIFY2(out.contains("engine processes " + QByteArray::number(engineProcesses) + '\n'),
                     out.constData());
        else
            QVERIFY2(!out.contains("engine processes 0\n"), out.constData());
    }
};

ORVELA_BANNER_TEST_MAIN(BannerIsolationTest)

#include "test_banner_isolation.moc"
