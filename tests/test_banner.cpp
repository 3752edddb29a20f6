// The banner strip on the real web engine, against a real HTTP server on
// 127.0.0.1, in real step windows.
#include "support/bannerfixture.h"
#include "testing/bannerserver.h"
#include "support/bannertesting.h"
#include "support/keytesting.h"
#include "testing/keytour.h"
#include "window/picturebox.h"
#include "banner/webbannerview.h"
#include "key/controlnames.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace Orvela;
using namespace KeyTesting;
using namespace BannerTesting;
using namespace Qt::StringLiterals;

namespace {

// The strip in the page's colour; a link in it fills it.
QByteArray colouredPage(const QByteArray &extra = {})
{
    // The extra bytes go into the page's body, so a test can add frames, scripts or a link. With
    // none, the strip is one plain colour, which lets the tests tell the page from the offline
    // picture by its share of pageColour.
    return stripPage(extra, linksFillTheStrip);
}

} // namespace

// Takes what the link launcher hands to the desktop: the addresses a
// stand-in xdg-open first on PATH was started with.
class LinkCatcher
{
public:
    bool install() { return m_opener.install(); }
    void clear() { m_opener.clear(); }
    QList<QUrl> opened() const
    {
        QList<QUrl> urls;
        for (const QString &call : m_opener.calls())
            urls.append(QUrl(call.section(u':', 1)));
        return urls;
    }

private:
    KeyTesting::OpenerStandIn m_opener;
};

// Each test first routes the server's answers, then starts the key and polls the strip's state,
// since the engine loads and paints in its own time. Routes come first because the first window
// asks for the page as soon as it appears.
class BannerTest : public QObject
{
    Q_OBJECT

private:
    // The engine in here lives from initTestCase to cleanupTestCase, while the key is started and
    // stopped once per test.
    BannerFixture m_banner;
    // Made anew for every test, so request counts, held requests and routes start from nothing.
    std::unique_ptr<BannerServer> m_server;
    LinkCatcher m_links;
    // The files found after the engine's start; cleanupTestCase compares the list with what is
    // there at the end.
    QStringList m_homeFiles;

    // Every file under the home folder.
    static QStringList homeFiles()
    {
        QStringList files;
        // The home folder the test started with: the engine points HOME at
        // its private folder while it runs.
        static const QString home = QDir::homePath();
        // Without QDir::Hidden the iterator would pass over dot files and dot folders, where
        // caches and profiles usually lie.
        QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // The iterator gives no fixed order, and the two lists are compared element by element.
        files.sort();
        return files;
    }

    // Starts the key with the banner address on the test server (or url);
    // f1, or nullptr when it does not come.
    StepWindow *startKey(const QUrl &address = {})
    {
        // An empty address means the page on the test server. In this class just the "connection
        // refused" row of pageFails passes one of its own.
        return m_banner.startKey(address.isEmpty() ? m_server->url(bannerPath) : address);
    }

    // Waits until the window's page has stopped loading.
    [[nodiscard]] static bool waitUntilIdle(StepWindow *window)
    {
        // The QTRY and QVERIFY macros leave a function by a plain return, which one returning bool
        // cannot have. In the lambda they leave just the lambda, and the outcome comes back as a
        // bool that the caller has to verify.
        return checked([&] {
            QTRY_VERIFY_WITH_TIMEOUT(pageOf(window) && !pageOf(window)->property("loading").toBool(),
                                     engineTimeout);
        });
    }

    // The strip shows the offline picture, not the page nor an error page.
    [[nodiscard]] bool offlinePictureOnScreen(StepWindow *window)
    {
        // Polls for up to ten seconds, because the strip's state can change before the screen is
        // painted. More than 0.99 likeness is asked for, not an exact match; an error page or the
        // page's own colour in its place falls short of that.
        return checked([&] {
            auto *offline = control<PictureBox>(window, ControlName::offlineimg);
            QVERIFY(offline);
            QTRY_VERIFY_WITH_TIMEOUT(sameAs(onScreen(offline), offline->picture().toImage()) > 0.99, 10000);
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The order matters: the engine is started before the renderers are counted, so a count of
        // 0 shows that the engine alone, without a page, has none. The same count is expected
        // again in cleanupTestCase.
        m_banner.startEngine();
        QVERIFY(m_links.install());
        QCOMPARE(rendererProcesses(), 0);
        m_homeFiles = homeFiles();
    }

    void init()
    {
        m_links.clear();
        m_server = std::make_unique<BannerServer>();
        QVERIFY(m_server->isListening());
    }

    void cleanup()
    {
        // The windows go before the server, so that no page is still loading from a server that
        // has been destroyed.
        m_banner.stopKey();
        QVERIFY(stepWindows().isEmpty());
        m_server.reset();
    }

    void cleanupTestCase()
    {
        // The engine stops before both checks. Renderers are separate processes that end in their
        // own time, hence the polling, and the files are listed last so that anything written
        // during shutdown would be found too.
        m_banner.stopEngine();
        // Every view and the profile are gone: no renderer is left.
        QTRY_COMPARE_WITH_TIMEOUT(rendererProcesses(), 0, engineTimeout);
        // Nothing was written: no cache, no storage, no profile on disk.
        QCOMPARE(homeFiles(), m_homeFiles);
    }

    void sandboxIsNeverTurnedOffByTheProgram()
    {
        // Only whoever starts the program turns the engine's sandbox off.
        const QByteArray given = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // whether it was set is kept separately for the restoring below.
        const bool wasSet = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        const bool mayStart = WebBannerEngine::canStartEngine();
        const bool setByProgram = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
        // The environment is restored before the first check, because a failed check returns at
        // once and would leave the variable unset for the tests that follow.
        if (wasSet)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", given);
        QVERIFY(!setByProgram);
        // Chromium refuses to run as root with its sandbox on. With the variable unset,
        // canStartEngine therefore has to say no for user id 0 and yes for any other.
        QCOMPARE(mayStart, geteuid() != 0);
    }

    void pageLoads()
    {
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        StepWindow *window = startKey();
        QVERIFY(window);
        // Checked without waiting: a window begins in Loading, and the answer needs turns of the
        // event loop before it can change that.
        QCOMPARE(stripState(window), Strip::Loading);

        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
        QWidget *view = window->control(ControlName::WebBrowser1);
        QWidget *offline = window->control(ControlName::offlineimg);
        QVERIFY(view->isVisible());
        QVERIFY(!offline->isVisible());
        // The view takes exactly the place of the offline picture, so switching between the two
        // moves nothing in the window.
        QCOMPARE(view->geometry(), offline->geometry());
        // The page's own colour fills the strip on screen.
        QTRY_VERIFY_WITH_TIMEOUT(shareOf(onScreen(view), pageColour) > 0.95, engineTimeout);
        QCOMPARE(m_server->requestCount(bannerPath), 1);
    }

    // The engine draws in software: its start loads no OpenGL driver into
    // the program (Mesa's, with its LLVM), only Qt's own dispatch libraries.
    void engineLoadsNoOpenGLDriver()
    {
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        StepWindow *window = startKey();
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
        // The maps list the files mapped into this process, not into the renderers. It is read
        // once the strip is online, when the engine has already started and loaded a page, so a
        // driver loaded on the way would be listed.
        QFile maps(u"/proc/self/maps"_s);
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        for (const char *driver : {"libGLX_mesa", "libEGL_mesa", "_dri.so", "libgallium", "libLLVM"})
            QVERIFY2(!mapped.contains(driver), driver);
    }

    void pageFails_data()
    {
        // The rows cover no connection, an answer with an error status, with and without a body,
        // and a connection closed without an answer. A 404 or 500 with a body is a page the engine
        // could well display, yet the strip has to count it as failed.
        QTest::addColumn<QString>("how");
        QTest::newRow("connection refused") << u"refused"_s;
        QTest::newRow("404 with a body") << u"404"_s;
        QTest::newRow("404 empty") << u"404 empty"_s;
        QTest::newRow("500 with a body") << u"500"_s;
        QTest::newRow("empty answer") << u"drop"_s;
    }

    void pageFails()
    {
        QFETCH(QString, how);
        QUrl address;
        if (how == u"refused")
            address = BannerServer::refusingUrl(bannerPath);
        else if (how == u"404")
            m_server->route(bannerPath, BannerServer::Reply::page(colouredPage("Bulunamadı"), 404));
        else if (how == u"404 empty")
            m_server->route(bannerPath, BannerServer::Reply::page({}, 404));
        else if (how == u"500")
            m_server->route(bannerPath, BannerServer::Reply::page(colouredPage("Hata"), 500));
        else
            m_server->route(bannerPath, BannerServer::Reply::drop());

        StepWindow *window = startKey(address);
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Offline, engineTimeout);
        // The state is compared again once loading has stopped, because an error page shown by the
        // engine would itself complete and must not turn the strip to Online.
        QVERIFY(waitUntilIdle(window));
        QCOMPARE(stripState(window), Strip::Offline);
        QVERIFY(!window->control(ControlName::WebBrowser1)->isVisible());
        QVERIFY(window->control(ControlName::offlineimg)->isVisible());
        QVERIFY(offlinePictureOnScreen(window));
        QCOMPARE(stripState(window), Strip::Offline);
    }

    void serverNeverAnswers()
    {
        m_server->route(bannerPath, BannerServer::Reply::hold());
        StepWindow *window = startKey();
        QVERIFY(window);
        // Waiting for the held request makes sure that Loading is seen with the request pending at
        // the server, not before it was sent.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(bannerPath), 1, engineTimeout);
        QCOMPARE(stripState(window), Strip::Loading);
        QVERIFY(offlinePictureOnScreen(window));

        // The key goes on meanwhile.
        chooseOption(window, 1);
        click(control(window, ControlName::ileri));
        settle();
        StepWindow *next = onlyWindow();
        QVERIFY(next);
        QCOMPARE(next->stepId(), u"f1ab"_s);
        // The first window's request was never answered, and still the next window sends its own:
        // one request from f1 and one from f1ab make 2.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount(bannerPath), 2, engineTimeout);
        QCOMPARE(stripState(next), Strip::Loading);
        click(control(next, ControlName::geri));
        settle();
        QVERIFY(onlyWindow());
        QCOMPARE(onlyWindow()->stepId(), u"f1"_s);
        QCOMPARE(stripState(onlyWindow()), Strip::Loading);
    }

    void frameFailsThenAnotherCompletes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("pageFirst"); // the page completes before its frames
        // A page's load is not complete until the frames in its markup are, so while these two are
        // held the strip stays in Loading.
        const QByteArray inPage = "<iframe src='/frame-bad'></iframe><iframe src='/frame-late'></iframe>";
        // Once the page is shown, the test answers /go.
        const QByteArray later =
            "<script>fetch('/go').then(function () {"
            " for (const src of ['/frame-bad', '/frame-late']) {"
            "  const f = document.createElement('iframe'); f.src = src; document.body.appendChild(f); }"
            "});</script>";
        QTest::newRow("frames of the page, empty answer") << inPage << u"drop"_s << false;
        QTest::newRow("frames of the page, refused") << inPage << u"refused"_s << false;
        QTest::newRow("frames after the page, empty answer") << later << u"drop"_s << true;
        QTest::newRow("frames of the page, 404 with an empty body") << inPage << u"404 empty"_s << false;
        QTest::newRow("frames after the page, 404 with an empty body") << later << u"404 empty"_s << true;
    }

    // The failing frame and the late one are both held, so the test sets the order: the bad frame
    // fails first and the strip goes Offline, then the late one completes and the strip comes back
    // Online. With pageFirst the strip is Online before the frames exist, so it goes Online,
    // Offline, Online.
    void frameFailsThenAnotherCompletes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(bool, pageFirst);
        if (failure == u"refused") {
            // A refused connection cannot be held or released by the test server, so the frame's
            // address in the body is replaced by one that refuses. It fails by itself as soon as
            // the page asks for it.
            const QByteArray refused = BannerServer::refusingUrl("/frame-bad").toEncoded();
            body.replace("'/frame-bad'", "'" + refused + "'");
        } else {
            m_server->route("/frame-bad", BannerServer::Reply::hold());
        }
        m_server->route("/frame-late", BannerServer::Reply::hold());
        m_server->route("/go", BannerServer::Reply::hold());
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(body)));

        StepWindow *window = startKey();
        QVERIFY(window);
        if (pageFirst) {
            QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
            QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount("/go"), 1, engineTimeout);
            // The body is of no matter: the fetch resolves on any answer, and the script then adds
            // both frames.
            m_server->release("/go", BannerServer::Reply::page("go"));
        }
        // The late frame must be pending when the other fails; otherwise its completion could come
        // first and the Offline state below would not be followed by Online.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount("/frame-late"), 1, engineTimeout);
        if (failure != u"refused") {
            QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount("/frame-bad"), 1, engineTimeout);
            if (!pageFirst)
                QCOMPARE(stripState(window), Strip::Loading);
            m_server->release("/frame-bad", failure == u"drop" ? BannerServer::Reply::drop()
                                                               : BannerServer::Reply::page({}, 404));
        }
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Offline, engineTimeout);
        QVERIFY(offlinePictureOnScreen(window));

        m_server->release("/frame-late", BannerServer::Reply::page("<p>ok</p>"));
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
        // Half the strip is enough here, against 0.95 elsewhere, because the frames cover part of
        // the page's colour.
        QTRY_VERIFY_WITH_TIMEOUT(shareOf(onScreen(window->control(ControlName::WebBrowser1)), pageColour) > 0.5,
                                 engineTimeout);
    }

    void everyWindowFetchesThePageAgain()
    {
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        StepWindow *window = startKey();
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
        QCOMPARE(m_server->requestCount(bannerPath), 1);

        int expected = 1;
        // An entry is an action and the step it leads to, parted by a colon: field 0 is what to
        // do, the rest is the step id expected afterwards.
        for (const QString &entry : KeyTour::thereAndBack(u"f1a123")) {
            KeyTour::act(onlyWindow(), entry.section(u':', 0, 0));
            settle();
            StepWindow *next = onlyWindow();
            QVERIFY(next);
            QCOMPARE(next->stepId(), entry.section(u':', 1));
            QCOMPARE(stripState(next), Strip::Loading); // every window begins in loading
            // One request for the first window and one more for each step taken, so after three
            // steps the count is 4. A window reusing an earlier page would leave it short.
            ++expected;
            QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount(bannerPath), expected, engineTimeout);
            QTRY_COMPARE_WITH_TIMEOUT(stripState(next), Strip::Online, engineTimeout);
        }

        // The same address each time, nothing added, and nothing else asked for.
        QCOMPARE(m_server->requests().size(), expected);
        for (const BannerServer::Request &request : m_server->requests()) {
            QCOMPARE(request.method, QByteArray("GET"));
            QCOMPARE(request.target, bannerPath);
            // The request's head is searched for "f1", with which the step ids begin here, so the
            // server is not told which step the user is on.
            QVERIFY2(!request.head.contains("f1"), request.head.constData());
        }
    }

    void dialogsAndWindowsOpenNothing()
    {
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(
            "<script>alert('a'); confirm('b'); prompt('c', 'd');"
            " window.open('/popup'); window.open('/popup2', '_blank');</script>")));
        StepWindow *window = startKey();
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
        // The state is read again after loading has stopped, so the scripts in the page have had
        // their chance to open something.
        QVERIFY(waitUntilIdle(window));
        QCOMPARE(stripState(window), Strip::Online);

        QVERIFY(!QApplication::activeModalWidget());
        const auto tops = QApplication::topLevelWidgets();
        // Hidden top-level widgets are left out of the count; the one visible is the step window
        // itself.
        QCOMPARE(std::count_if(tops.cbegin(), tops.cend(), [](QWidget *w) { return w->isVisible(); }), 1);
        QCOMPARE(m_server->requestCount("/popup"), 0);
        QCOMPARE(m_server->requestCount("/popup2"), 0);
        QVERIFY(m_links.opened().isEmpty());
        QCOMPARE(onlyWindow(), window);
    }

    void clickedLinkGoesToTheDesktop_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<bool>("opened");
        // An http address is handed to the desktop whether the link names a new window, stays in
        // the frame or is opened by script. A file or mailto address goes nowhere, even on a real
        // click.
        QTest::newRow("new window, http") << QByteArray("<a href='/elsewhere' target='_blank'></a>") << true;
        QTest::newRow("same frame, http") << QByteArray("<a href='/elsewhere'></a>") << true;
        QTest::newRow("script, on click")
            << QByteArray("<a href='#' onclick=\"window.open('/elsewhere'); return false\"></a>") << true;
        QTest::newRow("new window, file")
            << QByteArray("<a href='file:///etc/hostname' target='_blank'></a>") << false;
        QTest::newRow("new window, mailto")
            << QByteArray("<a href='mailto:someone@example.org' target='_blank'></a>") << false;
    }

    void clickedLinkGoesToTheDesktop()
    {
        QFETCH(QByteArray, link);
        QFETCH(bool, opened);
        // The page notes in its title that the click reached it.
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage(
            link + "<script>document.addEventListener('click', function () {"
                   " document.title = 'clicked'; }, true);</script>")));
        StepWindow *window = startKey();
        QVERIFY(window);
        QWidget *view = window->control(ControlName::WebBrowser1);
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(shareOf(onScreen(view), pageColour) > 0.95, engineTimeout);

        // A real click on the page, as the user gives it.
        QWidget *target = bannerOf(window)->engineView()->focusProxy();
        QVERIFY(target);
        const QPoint centre = target->rect().center();
        if (opened) {
            // Clicks may reach the page before its input handling is ready.
            QTRY_VERIFY_WITH_TIMEOUT((QTest::mouseClick(target, Qt::LeftButton, {}, centre),
                                      !m_links.opened().isEmpty()),
                                     engineTimeout);
            QCOMPARE(m_links.opened().front(), m_server->url("/elsewhere"));
        } else {
            // Here nothing is expected to open, so the title has to prove that the click arrived;
            // an empty list alone could also mean that it was lost.
            QTRY_VERIFY_WITH_TIMEOUT((QTest::mouseClick(target, Qt::LeftButton, {}, centre),
                                      pageOf(window)->property("title") == u"clicked"_s),
                                     engineTimeout);
            QVERIFY(waitUntilIdle(window));
            QVERIFY(m_links.opened().isEmpty());
        }
        // The address went to the desktop and was not loaded by the engine as well. The checks
        // below show that the strip still has its first page.
        QCOMPARE(m_server->requestCount("/elsewhere"), 0);
        QCOMPARE(onlyWindow(), window);
        QCOMPARE(window->stepId(), u"f1"_s);
        QCOMPARE(stripState(window), Strip::Online);
        QCOMPARE(m_server->requestCount(bannerPath), 1);
    }

    void windowsKeepTheirNativeWindows()
    {
        // The engine's view appears in a window already on screen (the first
        // one) without the window being made anew, which would lose its
        // place, its activation and its id for the window system.
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        StepWindow *first = startKey();
        QVERIFY(first);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        // The id is taken once the window is exposed, while the page may still be loading, and
        // compared after the page is painted. The second window is checked likewise, as it is made
        // when the engine already runs.
        const WId firstNative = first->winId();
        QTRY_COMPARE_WITH_TIMEOUT(stripState(first), Strip::Online, engineTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(shareOf(onScreen(first->control(ControlName::WebBrowser1)), pageColour) > 0.95,
                                 engineTimeout);
        QCOMPARE(first->winId(), firstNative);
        chooseOption(first, 1);
        click(control(first, ControlName::ileri));
        settle();
        StepWindow *window = onlyWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const WId native = window->winId();
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(shareOf(onScreen(window->control(ControlName::WebBrowser1)), pageColour) > 0.95,
                                 engineTimeout);
        QCOMPARE(window->winId(), native);
    }

    void pageTakesNoFocus()
    {
        // The answer is held until the window is active and its focus is known, so the page's
        // attempts to take the focus come after that and cannot slip by unseen.
        m_server->route(bannerPath, BannerServer::Reply::hold());
        StepWindow *window = startKey();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget *focused = QApplication::focusWidget();
        QCOMPARE(focused, control(window, ControlName::ileri));

        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(bannerPath), 1, engineTimeout);
        const WId before = window->winId();
        m_server->release(bannerPath, BannerServer::Reply::page(colouredPage(
            "<input id='i' autofocus><script>document.getElementById('i').focus(); window.focus();"
            "</script>")));
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
        QVERIFY(waitUntilIdle(window));
        QCOMPARE(QApplication::activeWindow(), window);
        QCOMPARE(QApplication::focusWidget(), focused);
        // QApplication's focus widget is that of the active window, while the window keeps its
        // own; both have to stay where they were.
        QCOMPARE(window->focusWidget(), focused);
        QCOMPARE(window->winId(), before); // the same window, not made anew
    }

    void offlinePictureAnswersNoClick_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::newRow("loading") << false;
        QTest::newRow("offline") << true;
    }

    void offlinePictureAnswersNoClick()
    {
        QFETCH(bool, failing);
        // A dropped connection brings the Offline state, a held one keeps Loading; the same
        // picture is on screen in both, and a click on it must change neither.
        m_server->route(bannerPath, failing ? BannerServer::Reply::drop() : BannerServer::Reply::hold());
        StepWindow *window = startKey();
        QVERIFY(window);
        const Strip expected = failing ? Strip::Offline : Strip::Loading;
        if (failing)
            QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Offline, engineTimeout);
        else
            QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(bannerPath), 1, engineTimeout);

        click(control(window, ControlName::offlineimg));
        settle();
        QCOMPARE(onlyWindow(), window);
        QCOMPARE(window->stepId(), u"f1"_s);
        QCOMPARE(stripState(window), expected);
        QVERIFY(m_links.opened().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
        // Still one request: the click did not make the strip try the page again.
        QCOMPARE(m_server->requestCount(bannerPath), 1);
    }

    void noRendererOutlivesItsWindows()
    {
        m_server->route(bannerPath, BannerServer::Reply::page(colouredPage()));
        StepWindow *window = startKey();
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
        // Read from /proc, where a process may be caught between two states.
        QTRY_VERIFY_WITH_TIMEOUT(rendererProcesses() >= 1, engineTimeout);
        // Ten rounds of forward and back make 20 more windows, each waited for until its page is
        // shown, so that each has had a page to render.
        for (int i = 0; i < 10; ++i) {
            chooseOption(onlyWindow(), 1);
            click(control(onlyWindow(), ControlName::ileri));
            settle();
            QTRY_COMPARE_WITH_TIMEOUT(stripState(onlyWindow()), Strip::Online, engineTimeout);
            click(control(onlyWindow(), ControlName::geri));
            settle();
            QTRY_COMPARE_WITH_TIMEOUT(stripState(onlyWindow()), Strip::Online, engineTimeout);
        }
        // A renderer left behind by every window would make 21 by now. Two are allowed, as one may
        // still be ending while the window on screen has its own.
        QVERIFY(rendererProcesses() <= 2);
        // The key is stopped here so that the count can fall to 0 with the engine still running;
        // cleanup then calls stopKey a second time.
        m_banner.stopKey();
        QTRY_COMPARE_WITH_TIMEOUT(rendererProcesses(), 0, engineTimeout);
    }
};

ORVELA_BANNER_TEST_MAIN(BannerTest)

#include "test_banner.moc"
