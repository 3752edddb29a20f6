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
#include "window/picturebox.h"
#include "banner/webbannerview.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <memory>

#include <signal.h>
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

} // namespace

class BannerIsolationTest : public QObject
{
    Q_OBJECT

    OpenerStandIn m_opener;
    BannerFixture m_banner;
    std::unique_ptr<BannerServer> m_server;
    QHash<QString, QString> m_startEnvironment;
    QStringList m_homeTree;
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
            QTRY_VERIFY_WITH_TIMEOUT(shareOf(onScreen(window->control(u"WebBrowser1")), pageColour) > 0.9,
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
            click(control(window, "ileri"));
            QTRY_VERIFY_WITH_TIMEOUT(onlyWindow() && onlyWindow() != window
                                         && onlyWindow()->stepId() == u"f1ab"_s,
                                     2000);
        });
    }

    // The next or previous control of the window after the strip.
    static QWidget *controlBeside(StepWindow *window, bool next)
    {
        QWidget *strip = window->control(u"WebBrowser1");
        for (QWidget *w = strip;;) {
            w = next ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == strip)
                return nullptr;
            if (!strip->isAncestorOf(w) && w->window() == window && (w->focusPolicy() & Qt::TabFocus)
                && w->isVisible() && w->isEnabled())
                return w;
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A variable the engine's start sets keeps the value the user gave it
        // once the engine has started.
        qputenv("QT_XCB_GL_INTEGRATION", "xcb_glx");
        const QStringList names{u"QTWEBENGINE_CHROMIUM_FLAGS"_s, u"MESA_SHADER_CACHE_DISABLE"_s,
                                u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"HOME"_s,
                                u"QT_XCB_GL_INTEGRATION"_s, u"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"_s};
        for (const QString &name : names)
            if (qEnvironmentVariableIsSet(qPrintable(name)))
                m_startEnvironment.insert(name, qEnvironmentVariable(qPrintable(name)));
        QVERIFY(m_opener.install());
        m_banner.startEngine();
        QCOMPARE(rendererProcesses(), 0);
        m_homeTree = treeOf(QDir::homePath());
        m_tempTree = treeOf(QDir::tempPath());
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
        // Nothing written under the home folder, whatever the page did.
        QCOMPARE(treeOf(QDir::homePath()), m_homeTree);
    }

    void cleanupTestCase()
    {
        m_banner.stopEngine();
        QTRY_COMPARE_WITH_TIMEOUT(rendererProcesses(), 0, engineTimeout);
        QCOMPARE(treeOf(QDir::homePath()), m_homeTree);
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
    // and previous control, whatever the page does with the keys.
    void focusLeavesTheStrip_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("forward");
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
        QTest::newRow("page cancels Tab, Tab") << cancelsTab << true;
        QTest::newRow("page cancels Tab, Shift+Tab") << cancelsTab << false;
        QTest::newRow("page cancels every key, Tab") << cancelsEveryKey << true;
        QTest::newRow("page cancels every key, Shift+Tab") << cancelsEveryKey << false;
        QTest::newRow("page with many stops, Tab") << manyStops << true;
        QTest::newRow("page with many stops, Shift+Tab") << manyStops << false;
    }

    void focusLeavesTheStrip()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, forward);
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(body)));
        StepWindow *window = startKey();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(waitOnline(window));
        QVERIFY(clickPageUntil(window, u"focused"_s));
        QWidget *strip = window->control(u"WebBrowser1");
        QTRY_VERIFY(QApplication::focusWidget() && strip->isAncestorOf(QApplication::focusWidget()));

        QWidget *expected = controlBeside(window, forward);
        QVERIFY(expected);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        forward ? Qt::NoModifier : Qt::ShiftModifier);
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
        QTRY_VERIFY_WITH_TIMEOUT(shareOf(onScreen(window->control(u"WebBrowser1")), pageColour) > 0.9,
                                 engineTimeout);
    }

    // The user's clipboard and selection stay as they were, whatever the
    // page does on a click of the user or on its own.
    void noClipboard_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("click");
        // The engine puts a selection made in a text field after a click on
        // the selection at once, before any script could undo it; there
        // only the clipboard is held.
        QTest::addColumn<bool>("selectionHeld");
        const QByteArray text = "<p id='p' style='font-size:40px'>reklam metni</p>";
        const QByteArray selectAndCopy =
            "function go() { getSelection().selectAllChildren(document.getElementById('p'));"
            " document.execCommand('copy'); report('done'); }";
        QTest::newRow("copy on a click")
            << text + "<script>" + selectAndCopy + " addEventListener('click', go);</script>" << true << true;
        QTest::newRow("copy without a click")
            << text + "<script>" + selectAndCopy + " onload = go;</script>" << false << true;
        QTest::newRow("copy event with its own data, on a click")
            << text + "<script>addEventListener('copy', e => { e.clipboardData.setData('text/plain', 'reklam');"
                      " e.preventDefault(); }); addEventListener('click', () => {"
                      " document.execCommand('copy'); report('done'); });</script>"
            << true << true;
        QTest::newRow("cut from a text field, on a click")
            << QByteArray("<textarea id='t'>reklam metni</textarea><script>addEventListener('click', () => {"
                          " const a = document.getElementById('t'); a.focus(); a.select();"
                          " document.execCommand('cut'); report('done'); });</script>")
            << true << false;
        QTest::newRow("asynchronous clipboard, on a click")
            << QByteArray("<script>addEventListener('click', () => navigator.clipboard.writeText('reklam')"
                          ".then(() => report('done'), () => report('done')));</script>")
            << true << true;
        QTest::newRow("selection by script")
            << text + "<script>onload = () => { getSelection().selectAllChildren(document.getElementById('p'));"
                      " setTimeout(() => report('done'), 300); };</script>"
            << false << true;
        // Documents the page replaced or filled itself: the guard holds there too.
        const QByteArray writesClipboard =
            text + "<script>const own = e => { e.clipboardData.setData('text/plain', 'PAGE-WROTE-THE-CLIPBOARD');"
                   " e.preventDefault(); }; addEventListener('copy', own); document.addEventListener('copy', own);"
                   " addEventListener('click', () => { getSelection().selectAllChildren(document.getElementById('p'));"
                   " document.execCommand('copy'); report('done'); });</script>";
        QTest::newRow("copy handler of a page that rewrote itself, on a click")
            << rewrittenPage(writesClipboard) << true << true;
        QTest::newRow("capturing copy handler set between open and write, on a click")
            << rewrittenPage(writesClipboard,
                             "addEventListener('copy', e => { e.clipboardData.setData('text/plain',"
                             " 'PAGE-WROTE-THE-CLIPBOARD'); e.preventDefault(); }, true);")
            << true << true;
        QTest::newRow("copy handler of a frame filled by the page, on a click")
            << framedPage(writesClipboard) << true << true;
        QTest::newRow("copy handler of a srcdoc frame, on a click")
            << framedPage(writesClipboard, true) << true << true;
        QTest::newRow("selection of a text field by script")
            << QByteArray("<input id='a' value='reklam metni'><script>onload = () => {"
                          " const a = document.getElementById('a'); a.focus(); a.select();"
                          " setTimeout(() => report('done'), 300); };</script>")
            << false << true;
    }

    void noClipboard()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, click);
        QFETCH(bool, selectionHeld);
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(u"kullanıcının metni"_s, QClipboard::Clipboard);
        clipboard->setText(u"kullanıcının seçimi"_s, QClipboard::Selection);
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
        QTest::qWait(500);
        QCOMPARE(clipboard->text(QClipboard::Clipboard), u"kullanıcının metni"_s);
        if (selectionHeld)
            QCOMPARE(clipboard->text(QClipboard::Selection), u"kullanıcının seçimi"_s);
        else
            qInfo("selection now: %s", qPrintable(clipboard->text(QClipboard::Selection)));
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
        QCOMPARE(treeOf(QDir::homePath()), m_homeTree);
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
        auto *offline = control<PictureBox>(window, "offlineimg");
        QTRY_VERIFY_WITH_TIMEOUT(sameAs(onScreen(offline), offline->picture().toImage()) > 0.99, 10000);

        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        QVERIFY(nextAnswers(window));
        QVERIFY(waitOnline(onlyWindow()));
    }

    // A program started from the program (the browser for the logo) gets
    // the environment the program was started with, not the engine's.
    void startedProgramsGetNoEngineSwitch()
    {
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        StepWindow *window = startKey();
        QVERIFY(window);
        QVERIFY(waitOnline(window));
        click(control(window, "logo"));
        QTRY_COMPARE(m_opener.calls().size(), 1);
        const QHash<QString, QString> environment = m_opener.lastEnvironment();
        for (auto it = m_startEnvironment.cbegin(); it != m_startEnvironment.cend(); ++it)
            QCOMPARE(environment.value(it.key()), it.value());
        for (const QString &name : {u"QTWEBENGINE_CHROMIUM_FLAGS"_s, u"MESA_SHADER_CACHE_DISABLE"_s,
                                    u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"QT_XCB_GL_INTEGRATION"_s,
                                    u"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"_s})
            QCOMPARE(environment.contains(name), m_startEnvironment.contains(name));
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
        QTest::newRow("page loads") << u"page"_s << true << u"online"_s << -1;
        QTest::newRow("page fails") << u"fails"_s << true << u"offline"_s << -1;
        if (geteuid() == 0) {
            QTest::newRow("root without the switch, page loads") << u"page"_s << false << u"offline"_s << 0;
            QTest::newRow("root without the switch, page fails") << u"fails"_s << false << u"offline"_s << 0;
        }
    }

    void quietRun()
    {
        QFETCH(QString, page);
        QFETCH(bool, keepSandboxSwitch);
        QFETCH(QString, strip);
        QFETCH(int, engineProcesses);
        QTemporaryDir noOpener;
        QVERIFY(noOpener.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PATH"_s, noOpener.path());
        environment.remove(u"BROWSER"_s);
        if (!keepSandboxSwitch)
            environment.remove(u"QTWEBENGINE_DISABLE_SANDBOX"_s);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(qEnvironmentVariable("ORVELA_TEST_CHILD", QStringLiteral(ORVELA_TEST_CHILD)),
                    {page, moduleDir()});
        QVERIFY(child.waitForFinished(120000));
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
