// The banner strip as a web page, in real step windows on the real web
// engine, against the makers' server on 127.0.0.1, an ad server on 127.0.0.2
// and an advertiser on 127.0.0.3: pages forward, refresh, reload and rewrite
// themselves on the makers' host, frames rotate on any host, and each click
// or key of the user hands at most one address to the desktop, the first
// the page asks for, at once or a moment later. A stand-in xdg-open first on PATH records what
// the desktop was asked.
#include "support/bannerfixture.h"
#include "testing/bannerserver.h"
#include "support/bannertesting.h"
#include "support/keytesting.h"
#include "banner/webbannerview.h"
#include "key/controlnames.h"

#include <QApplication>
#include <QTest>

#include <memory>

using namespace Orvela;
using namespace KeyTesting;
using namespace BannerTesting;
using namespace Qt::StringLiterals;

namespace {

// Names the server a route or a count belongs to. server() turns a value into one of the three
// BannerServer objects, so a new value needs a case there, or it falls through to the advertiser.
enum class Side { Makers, Ads, Advertiser };

// How a server answers one path; the texts may hold {home} (the makers'
// origin), {tls} (the same host and port over https), {ad} (the ad
// server's origin), {adv} (the advertiser's) and {refused} (an origin where
// nothing listens).
struct Route {
    Side side;
    // Matched without the query: the rows load "/ad?1" and "/ad?2" from the single route "/ad",
    // and count both requests under that path.
    QByteArray path;
    // Kept with its placeholders in the data table, since the ports are known only once init() has
    // made the servers. The test function fills in the body and the header values before it hands
    // the reply to the server.
    BannerServer::Reply reply;
};
using Routes = QList<Route>;

// How often a path was asked for, between min and max (-1: no bound). The
// path "TLS" counts TLS handshakes.
struct Count {
    Side side;
    QByteArray path;
    // The test waits until the count reaches this, up to engineTimeout. With 0 there is nothing to
    // wait for, and only max says something.
    int min;
    // Checked only after the last pause of the test, because a request too many can show up late.
    // A row with min 0 and max 0 says that an address must not be loaded at all.
    int max;
};
using Counts = QList<Count>;

// What the user does on the strip once the page is ready.
enum class UserAction {
    // The page acts on its own, so whatever it opens or moves to happens without a user's action
    // behind it.
    None,
    Click,   // one click at the centre of the strip
    HoldKey, // Return held: one press, then auto-repeats, then the release
    HoldA,   // the same with the A key
};

// Tells the makers' server when the document gets a press of a button or a
// key; tell('ready') once its content is in place.
const QByteArray teller =
    "<script>var tell = what => fetch('{home}/' + what, {mode: 'no-cors'});"
    "addEventListener('pointerdown', () => tell('pressed'), true);"
    "addEventListener('keydown', () => tell('keyed'), true);</script>";

// Builds each HTML page of the makers and the ad server. The argument head stands before the
// teller, so a script in it cannot call tell() while it is being parsed; scripts in body can. The
// teller reports to {home} from a page of any host, so a click inside an ad frame is also counted
// as "/pressed" on the makers' server.
QByteArray document(const QByteArray &colour, const QByteArray &body, const QByteArray &head)
{
    return "<!DOCTYPE html><html><head><meta charset='utf-8'>" + head
           + "<style>html,body{margin:0;height:100%;background:" + colour + "}"
             ".fill{position:fixed;left:0;top:0;width:100%;height:100%;display:block;border:0}"
             ".side{position:fixed;left:0;top:0;width:80px;height:100%;border:0}</style>"
           + teller + "</head><body>" + body + "</body></html>";
}

// A page of the makers, in their colour.
BannerServer::Reply makers(const QByteArray &body = {}, const QByteArray &head = {})
{
    return BannerServer::Reply::page(document("rgb(20,160,220)", body, head));
}

// A page of the ad server, in its own colour.
BannerServer::Reply ad(const QByteArray &body = {}, const QByteArray &head = {})
{
    return BannerServer::Reply::page(document("rgb(240,200,20)", body, head));
}

// The route of the page under test: startKey() opens the same bannerPath on the makers' server, so
// each row needs one of these.
Route banner(const BannerServer::Reply &reply)
{
    return {Side::Makers, bannerPath, reply};
}

// A makers' page that, once loaded, rewrites itself with document.open(),
// write() and close() into a page of theirs with body.
BannerServer::Reply rewrittenMakers(const QByteArray &body)
{
    // The textarea holds the inner page as plain text, so its scripts do not run until it is
    // written; the body must therefore not contain a closing textarea tag. document.open() drops
    // the listeners of the window, and the teller inside the inner page adds them again. That
    // works in the same global object because tell is declared with var, where a second const
    // would throw.
    return makers("<textarea id='rewrite' style='display:none'>"
                  + document("rgb(20,160,220)", body, {})
                  + "</textarea><script>onload = () => {"
                    " const html = document.getElementById('rewrite').value;"
                    " document.open(); document.write(html); document.close(); };</script>");
}

// A makers' page with one frame filling it, made empty and filled by the
// page with document.write(): a friendly frame with body.
BannerServer::Reply friendlyFrame(const QByteArray &body)
{
    // The frame gets no src, so its first document is an empty one with the page's own origin, and
    // contentDocument may be written to. What is written brings its own teller, without which
    // clickOnce() would not learn of a click inside the frame.
    return makers("<textarea id='content' style='display:none'>"
                  + document("rgb(20,160,220)", body, {})
                  + "</textarea><script>onload = () => {"
                    " const f = document.createElement('iframe'); f.className = 'fill';"
                    " document.body.appendChild(f); const d = f.contentDocument;"
                    " d.open(); d.write(document.getElementById('content').value); d.close(); };</script>");
}

} // namespace

// addColumn() and QFETCH carry these values through Qt's meta-type system. The macro specialises a
// Qt template and therefore stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Routes)
Q_DECLARE_METATYPE(Counts)
Q_DECLARE_METATYPE(UserAction)

class BannerNavigationTest : public QObject
{
    Q_OBJECT

    OpenerStandIn m_opener;
    // Holds the engine for the whole run, from initTestCase() to cleanupTestCase(), while the step
    // window lives for one row, from startKey() to stopKey().
    BannerFixture m_banner;
    // The three servers are made anew for each row in init(). Request counts thus start at zero
    // and no route of one row answers in the next; clickOnce() and holdKey() depend on that when
    // they wait for the first "/pressed" or "/keyed".
    std::unique_ptr<BannerServer> m_makers;
    std::unique_ptr<BannerServer> m_ads;
    std::unique_ptr<BannerServer> m_advertiser;
    // What {refused} stands for, set by init() together with the servers.
    QByteArray m_refused;

    // The pointer stays owned by the member and is good only between init() and cleanup(). The
    // advertiser leaves the switch by break, so that the function ends in a return whatever the
    // value.
    BannerServer *server(Side side) const
    {
        switch (side) {
        case Side::Makers: return m_makers.get();
        case Side::Ads: return m_ads.get();
        case Side::Advertiser: break;
        }
        return m_advertiser.get();
    }

    // Works on its own copy of the text and replaces only the exact tokens, so the braces of
    // scripts and style rules in the pages stay as they are. It needs all three servers, because
    // each origin holds a port.
    QByteArray fill(QByteArray text) const
    {
        QByteArray tls = m_makers->origin();
        tls.replace("http://", "https://");
        return text.replace("{home}", m_makers->origin()).replace("{tls}", tls).replace("{ad}", m_ads->origin())
            .replace("{adv}", m_advertiser->origin()).replace("{refused}", m_refused);
    }

    // A handshake that fails never gets as far as a request path, so it is counted by method
    // instead. "TLS" has no leading slash and so cannot be mistaken for the path of a request.
    int count(const Count &c) const
    {
        return c.path == "TLS" ? server(c.side)->methodCount("TLS") : server(c.side)->requestCount(c.path);
    }

    // The message for a failed count, such as "makers' /b asked for 0 times, expected 1 to 1". A
    // missing upper bound is printed as it is stored, as in "expected 3 to -1".
    QString describe(const Count &c) const
    {
        return u"%1 %2 asked for %3 times, expected %4 to %5"_s
            .arg(c.side == Side::Makers ? u"makers'"_s : c.side == Side::Ads ? u"ads'"_s : u"advertiser's"_s,
                 QString::fromLatin1(c.path))
            .arg(count(c))
            .arg(c.min)
            .arg(c.max);
    }

    // f1 with its banner on the test server, or nullptr when it does not come.
    StepWindow *startKey() { return m_banner.startKey(m_makers->url(bannerPath)); }

    // The widget of the engine's view that takes the input.
    static QWidget *inputTarget(StepWindow *window)
    {
        // Each step may come up empty: no such control, a control of another type, no engine view
        // or no focus proxy. The result is then nullptr, which both callers check before they send
        // input.
        auto *banner = qobject_cast<WebBannerView *>(window->control(ControlName::WebBrowser1));
        QWidget *view = banner ? banner->engineView() : nullptr;
        return view ? view->focusProxy() : nullptr;
    }

    // One real click at the centre of the strip, given again only when the
    // page did not get the first one (its input not yet ready): the page gets
    // exactly one.
    [[nodiscard]] bool clickOnce(StepWindow *window)
    {
        // QVERIFY and QFAIL leave the function they stand in and need it to return void, so the
        // steps run in a lambda. checked() gives the outcome as a bool, which the test function
        // has to verify, or it would carry on after a failed click.
        return checked([&] {
            QWidget *target = inputTarget(window);
            QVERIFY(target);
            // Ten attempts of up to 3 seconds each give a page about 30 seconds to become ready
            // for input.
            for (int attempt = 0; attempt < 10; ++attempt) {
                QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
                // The page's own report ends the loop, not the sending of the event, since a click
                // can get lost before the page listens. The teller listens in the capture phase on
                // the window, ahead of the handlers on elements, so a handler that moves the page
                // does not keep the press from being reported.
                if (QTest::qWaitFor([&] { return m_makers->requestCount("/pressed") > 0; }, 3000))
                    return;
            }
            QFAIL("the page never got the click");
        });
    }

    // A key held on the strip: one press the page gets, thirty auto-repeats,
    // the release.
    [[nodiscard]] bool holdKey(StepWindow *window, Qt::Key key, const QString &text)
    {
        return checked([&] {
            QWidget *target = inputTarget(window);
            QVERIFY(target);
            // The events below go straight to the widget, but the window is first made active and
            // the widget given the focus, as they would be under a real key.
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            target->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(target->hasFocus());
            bool got = false;
            for (int attempt = 0; attempt < 10 && !got; ++attempt) {
                // A first press, not marked as a repeat. The page's report on "/keyed" tells
                // whether it arrived, in the same way as for a click.
                QTest::simulateEvent(target, true, key, {}, text, false);
                got = QTest::qWaitFor([&] { return m_makers->requestCount("/keyed") > 0; }, 3000);
                // A press the page did not get is released before the next attempt, so that the
                // new one does not come on a key already down. After a press that was received
                // there is no release here: the key has to stay down for the repeats.
                if (!got)
                    QTest::simulateEvent(target, false, key, {}, text, false);
            }
            QVERIFY2(got, "the page never got the key");
            // Qt shows a held key as pairs of release and press, both marked as repeats. Each pair
            // ends with the key down, and the 20 ms before each release make the thirty pairs last
            // at least 0.6 seconds.
            for (int repeat = 0; repeat < 30; ++repeat) {
                QTest::simulateEvent(target, false, key, {}, text, true, 20);
                QTest::simulateEvent(target, true, key, {}, text, true);
            }
            // The one real release, not marked as a repeat, which ends the user's action.
            QTest::simulateEvent(target, false, key, {}, text, false, 20);
            // The teller also reports repeated keydown events, so a second "/keyed" proves that
            // repeats reached the page. Without this check a row could pass simply because they
            // were lost on the way.
            QTRY_VERIFY_WITH_TIMEOUT(m_makers->requestCount("/keyed") > 1, engineTimeout);
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_opener.install());
        m_banner.startEngine();
        QCOMPARE(rendererProcesses(), 0);
    }

    // Runs before each row. The three loopback addresses count as different hosts for the engine,
    // which makes frames of the ad server and the advertiser foreign to the makers' page.
    void init()
    {
        m_opener.clear();
        m_makers = std::make_unique<BannerServer>();
        m_ads = std::make_unique<BannerServer>(QHostAddress(u"127.0.0.2"_s));
        m_advertiser = std::make_unique<BannerServer>(QHostAddress(u"127.0.0.3"_s));
        QVERIFY(m_makers->isListening());
        QVERIFY(m_ads->isListening());
        QVERIFY(m_advertiser->isListening());
        // Made with an empty path, so that a row can append its own, as in {refused}/ad.
        m_refused = BannerServer::refusingUrl({}).toEncoded();
    }

    // Runs after each row, also after a failed one. The window goes first and the renderers are
    // waited for while the servers still stand, so that a page still running does not lose its
    // server. If a check here fails, the function returns early; init() then clears the record and
    // replaces the servers all the same.
    void cleanup()
    {
        m_banner.stopKey();
        QVERIFY(stepWindows().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(rendererProcesses(), 0, engineTimeout);
        m_makers.reset();
        m_ads.reset();
        m_advertiser.reset();
        m_opener.clear();
    }

    // Stops the engine after the last row and waits until no renderer process is left, the state
    // initTestCase() began with.
    void cleanupTestCase()
    {
        m_banner.stopEngine();
        QTRY_COMPARE_WITH_TIMEOUT(rendererProcesses(), 0, engineTimeout);
    }

    // Each row is a small site: the replies of the servers, what the user does, and what must be
    // seen afterwards. pageAsAdServersWriteIt() runs once for each row, with init() and cleanup()
    // around it. To add a case, give a banner() route and, where the page only tries something, a
    // report such as "/tried", so that a page that did nothing cannot pass.
    void pageAsAdServersWriteIt_data()
    {
        QTest::addColumn<Routes>("routes");
        QTest::addColumn<UserAction>("action");
        QTest::addColumn<Counts>("requested"); // waited for, then checked once more
        QTest::addColumn<Strip>("strip");      // where the strip ends
        // Compared with the path of the top frame's address alone, without host or query. Empty
        // means it is not checked, as for a page that keeps moving or a move that failed.
        QTest::addColumn<QByteArray>("topAt"); // the path the top frame ends on
        // In order, with the same placeholders as the replies. An empty list is a check as well:
        // the desktop must not have been asked for anything.
        QTest::addColumn<QStringList>("handed"); // what the desktop was asked to open

        using R = BannerServer::Reply;
        const auto M = Side::Makers;
        const auto A = Side::Ads;
        const auto V = Side::Advertiser;
        const Route plainB{M, "/b", makers("<p>b</p>")};
        const Route plainAd{A, "/ad", ad()};
        const QStringList none;
        const Strip online = Strip::Online;
        const Strip offline = Strip::Offline;

        // The top frame forwards on the makers' host, and is followed.
        QTest::newRow("script forward while loading")
            << Routes{banner(makers({}, "<script>location.replace('/b');</script>")), plainB}
            << UserAction::None << Counts{{M, "/b", 1, 1}, {M, bannerPath, 1, 1}} << online
            << QByteArray("/b") << none;
        // The timer lets the load event finish first, so the move begins from a completed page.
        // The row before it moves from a script in the head, in the middle of loading.
        QTest::newRow("script forward after completion")
            << Routes{banner(makers("<script>onload = () => setTimeout(() => location.replace('/b'), 100);</script>")),
                      plainB}
            << UserAction::None << Counts{{M, "/b", 1, 1}} << online << QByteArray("/b") << none;
        // The same move with a full address: {home} holds the makers' origin, so the host is
        // compared even though the link is not relative.
        QTest::newRow("script assignment after completion")
            << Routes{banner(makers("<script>onload = () => setTimeout(() => { location.href = '{home}/b'; }, 100);</script>")),
                      plainB}
            << UserAction::None << Counts{{M, "/b", 1, 1}} << online << QByteArray("/b") << none;
        // A click made by script is not the user's. The link is followed in the strip like any
        // other forward, and the desktop is not asked.
        QTest::newRow("link clicked by the page's script")
            << Routes{banner(makers("<a id='a' href='/b'></a><script>onload = () => document.getElementById('a').click();</script>")),
                      plainB}
            << UserAction::None << Counts{{M, "/b", 1, 1}} << online << QByteArray("/b") << none;
        QTest::newRow("meta refresh 0 s")
            << Routes{banner(makers({}, "<meta http-equiv='refresh' content='0; url=/b'>")), plainB}
            << UserAction::None << Counts{{M, "/b", 1, 1}} << online << QByteArray("/b") << none;
        QTest::newRow("meta refresh 2 s")
            << Routes{banner(makers({}, "<meta http-equiv='refresh' content='2; url={home}/b'>")), plainB}
            << UserAction::None << Counts{{M, "/b", 1, 1}} << online << QByteArray("/b") << none;
        // The page has no end state, so only a lower bound is given: three requests are the first
        // load and two refreshes.
        QTest::newRow("meta refresh of the page itself, every second")
            << Routes{banner(makers({}, "<meta http-equiv='refresh' content='1'>"))} << UserAction::None
            << Counts{{M, bannerPath, 3, -1}} << online << bannerPath << none;
        // The navigation entry tells the second load that it is a reload, and it then stays put.
        // That gives exactly two requests, where an unconditional reload would go on for ever.
        QTest::newRow("page reloads itself once")
            << Routes{banner(makers("<script>onload = () => {"
                                    " if (performance.getEntriesByType('navigation')[0].type !== 'reload')"
                                    "  setTimeout(() => location.reload(), 100); };</script>"))}
            << UserAction::None << Counts{{M, bannerPath, 2, 2}} << online << bannerPath << none;
        // Here the first address has no page at all. The relative target is resolved against the
        // makers' server, and the top frame ends on /b.
        QTest::newRow("server redirect on the makers' host")
            << Routes{banner(R::redirect("/b")), plainB} << UserAction::None
            << Counts{{M, bannerPath, 1, 1}, {M, "/b", 1, 1}} << online << QByteArray("/b") << none;
        // Forward to /b and back, over and over.
        QTest::newRow("history back and forward again")
            << Routes{banner(makers("<script>addEventListener('pageshow', () => setTimeout(() => {"
                                    " location.href = '/b'; }, 100));</script>")),
                      {M, "/b", makers("<script>onload = () => setTimeout(() => history.back(), 100);</script>")}}
            << UserAction::None << Counts{{M, "/b", 3, -1}} << online << QByteArray() << none;
        // Followed to the same host and port over TLS, which this server does
        // not speak: the move fails.
        QTest::newRow("https move on the makers' host")
            << Routes{banner(makers("<script>onload = () => setTimeout(() => { location.href = '{tls}/b'; }, 100);</script>")),
                      plainB}
            << UserAction::None << Counts{{M, "TLS", 1, -1}, {M, "/b", 0, 0}} << offline << QByteArray()
            << none;

        // The top frame never leaves the makers' host on its own.
        // The refused move may break off the page's load, which would then
        // never end; the picture that never arrives keeps the load from
        // ending either way.
        QTest::newRow("refused move to another host while loading")
            << Routes{banner(makers("<img src='/held'><script>location.replace('{ad}/elsewhere');</script>")),
                      {M, "/held", R::hold()}}
            << UserAction::None << Counts{{M, bannerPath, 1, 1}, {A, "/elsewhere", 0, 0}} << offline
            << bannerPath << none;
        // The report after the move shows two things: the script got as far as trying, and the
        // page was still running afterwards. Zero requests for /elsewhere would otherwise also fit
        // a page that never tried.
        QTest::newRow("refused move to another host after completion")
            << Routes{banner(makers("<script>onload = () => setTimeout(() => {"
                                    " location.href = '{ad}/elsewhere'; tell('tried'); }, 100);</script>"))}
            << UserAction::None << Counts{{M, "/tried", 1, 1}, {A, "/elsewhere", 0, 0}} << online
            << bannerPath << none;
        QTest::newRow("refused move to another port of the makers' host")
            << Routes{banner(makers("<script>onload = () => setTimeout(() => {"
                                    " location.href = '{ad}/elsewhere'.replace('127.0.0.2', '127.0.0.1');"
                                    " tell('tried'); }, 100);</script>"))}
            << UserAction::None << Counts{{M, "/tried", 1, 1}} << online << bannerPath << none;
        // The report is sent 1500 ms after the load, past the one second of the refresh, so by
        // then the refresh has had its turn.
        QTest::newRow("refused meta refresh to another host")
            << Routes{banner(makers("<script>onload = () => setTimeout(() => tell('tried'), 1500);</script>",
                                    "<meta http-equiv='refresh' content='1; url={ad}/elsewhere'>"))}
            << UserAction::None << Counts{{M, "/tried", 1, 1}, {A, "/elsewhere", 0, 0}} << online
            << bannerPath << none;
        // The first answer is already the redirect. Once it is refused there is no document to
        // show, so the strip goes offline, unlike in the rows where a finished page stays.
        QTest::newRow("refused server redirect to another host")
            << Routes{banner(R::redirect(QByteArray("{ad}/elsewhere")))} << UserAction::None
            << Counts{{M, bannerPath, 1, 1}, {A, "/elsewhere", 0, 0}} << offline << QByteArray() << none;
        // The frame has the same origin as the top, so the engine would let it move the top even
        // without a click. The refusal has to come from the program.
        QTest::newRow("refused top.location from a frame of the makers")
            << Routes{banner(makers("<iframe class='side' src='/frame'></iframe>")),
                      {M, "/frame", makers("<script>onload = () => setTimeout(() => {"
                                           " top.location = '{ad}/elsewhere'; tell('tried'); }, 100);</script>")}}
            << UserAction::None << Counts{{M, "/tried", 1, 1}, {A, "/elsewhere", 0, 0}} << online
            << bannerPath << none;
        // The engine itself keeps a frame of another host from moving the top
        // without the user.
        QTest::newRow("refused top.location from an ad frame")
            << Routes{banner(makers("<iframe class='side' src='{ad}/ad'></iframe>")),
                      {A, "/ad", ad("<script>onload = () => setTimeout(() => {"
                                   " tell('tried'); top.location = '{ad}/elsewhere'; }, 100);</script>")}}
            << UserAction::None << Counts{{M, "/tried", 1, 1}, {A, "/elsewhere", 0, 0}} << online
            << bannerPath << none;

        // Frames go where the page or their own document sends them, on any host.
        QTest::newRow("ad frame rotated by the page's timer")
            << Routes{banner(makers("<iframe id='f' class='side' src='{ad}/ad?1'></iframe><script>let n = 1;"
                                    " setInterval(() => { document.getElementById('f').src = '{ad}/ad?' + ++n; }, 300);"
                                    "</script>")),
                      plainAd}
            << UserAction::None << Counts{{A, "/ad", 4, -1}} << online << bannerPath << none;
        QTest::newRow("ad frame rotating by its own refresh")
            << Routes{banner(makers("<iframe class='side' src='{ad}/ad'></iframe>")),
                      {A, "/ad", ad({}, "<meta http-equiv='refresh' content='1'>")}}
            << UserAction::None << Counts{{A, "/ad", 3, -1}} << online << bannerPath << none;
        // Each ad is fetched exactly once: the frame follows the refresh, while the top frame
        // stays on the banner.
        QTest::newRow("ad frame refreshing to the next ad")
            << Routes{banner(makers("<iframe class='side' src='{ad}/ad'></iframe>")),
                      {A, "/ad", ad({}, "<meta http-equiv='refresh' content='0; url=/ad2'>")}, {A, "/ad2", ad()}}
            << UserAction::None << Counts{{A, "/ad", 1, 1}, {A, "/ad2", 1, 1}} << online << bannerPath << none;
        QTest::newRow("ad frame navigating itself by script")
            << Routes{banner(makers("<iframe class='side' src='{ad}/ad'></iframe>")),
                      {A, "/ad", ad("<script>onload = () => setTimeout(() => { location.href = '/ad2'; }, 100);</script>")},
                      {A, "/ad2", ad()}}
            << UserAction::None << Counts{{A, "/ad", 1, 1}, {A, "/ad2", 1, 1}} << online << bannerPath << none;
        // The frame crosses from the ad server to the makers' host. The top frame must not be
        // taken for the one that moved, hence the check that it is still on bannerPath.
        QTest::newRow("ad frame navigating itself to the makers' host")
            << Routes{banner(makers("<iframe class='side' src='{ad}/ad'></iframe>")),
                      {A, "/ad", ad("<script>onload = () => setTimeout(() => { location.replace('{home}/house-ad'); }, 100);</script>")},
                      {M, "/house-ad", makers()}}
            << UserAction::None << Counts{{M, "/house-ad", 1, 1}} << online << bannerPath << none;
        // The data page has no teller, so it sends a message to its parent, which reports for it.
        // The closing script tag is split into two strings because the HTML parser would otherwise
        // end the outer script right there.
        QTest::newRow("frame re-pointed to a data page")
            << Routes{banner(makers("<iframe id='f' class='side' src='{ad}/ad'></iframe><script>"
                                    "addEventListener('message', e => { if (e.data === 'data page') tell('data-page'); });"
                                    "onload = () => setTimeout(() => { document.getElementById('f').src ="
                                    " 'data:text/html,<script>parent.postMessage(\"data page\", \"*\")</scr' + 'ipt>'; }, 100);"
                                    "</script>")),
                      plainAd}
            << UserAction::None << Counts{{M, "/data-page", 1, 1}} << online << bannerPath << none;

        // The user's click: at most one address for the desktop, the first.
        QTest::newRow("click on the background re-points a frame")
            << Routes{banner(makers("<iframe id='f' class='side' src='{ad}/ad?1'></iframe><script>"
                                    "onclick = () => { document.getElementById('f').src = '{ad}/ad?2'; };"
                                    "</script>")),
                      plainAd}
            << UserAction::Click << Counts{{A, "/ad", 2, 2}} << online << bannerPath << none;
        // The link covers the whole strip, so the click at its centre hits it. The address goes to
        // the desktop and is not loaded in the strip as well: no request for /landing, and the top
        // frame still on the banner.
        QTest::newRow("clicked link to another host")
            << Routes{banner(makers("<a class='fill' href='{ad}/landing'></a>"))} << UserAction::Click
            << Counts{{A, "/landing", 0, 0}} << online << bannerPath << QStringList{u"{ad}/landing"_s};
        // The makers' host is no exception for a click. A script's move to it is followed in the
        // strip, but the user's link goes to the desktop, with its query intact.
        QTest::newRow("clicked link to the makers' click counter")
            << Routes{banner(makers("<a class='fill' href='/click?ad=7'></a>"))} << UserAction::Click
            << Counts{{M, "/click", 0, 0}} << online << bannerPath << QStringList{u"{home}/click?ad=7"_s};
        QTest::newRow("clicked link to a new window")
            << Routes{banner(makers("<a class='fill' href='{ad}/landing' target='_blank'></a>"))}
            << UserAction::Click << Counts{{A, "/landing", 0, 0}} << online << bannerPath
            << QStringList{u"{ad}/landing"_s};
        // The relative link is resolved against the frame's own address, so the desktop gets
        // {ad}/landing and not one on the makers' host.
        QTest::newRow("clicked link in an ad frame, to the top")
            << Routes{banner(makers("<iframe class='fill' src='{ad}/ad'></iframe>")),
                      {A, "/ad", ad("<a class='fill' href='/landing' target='_top'></a>")}}
            << UserAction::Click << Counts{{A, "/landing", 0, 0}} << online << bannerPath
            << QStringList{u"{ad}/landing"_s};
        QTest::newRow("clicked link in an ad frame, to a new window")
            << Routes{banner(makers("<iframe class='fill' src='{ad}/ad'></iframe>")),
                      {A, "/ad", ad("<a class='fill' href='/landing' target='_blank'></a>")}}
            << UserAction::Click << Counts{{A, "/landing", 0, 0}} << online << bannerPath
            << QStringList{u"{ad}/landing"_s};
        // A link whose target is the frame itself is no landing page: the frame loads /ad2 and the
        // desktop hears nothing, even though the user clicked.
        QTest::newRow("clicked link in an ad frame, to the frame")
            << Routes{banner(makers("<iframe class='fill' src='{ad}/ad'></iframe>")),
                      {A, "/ad", ad("<a class='fill' href='/ad2'></a>")}, {A, "/ad2", ad()}}
            << UserAction::Click << Counts{{A, "/ad2", 1, 1}} << online << bannerPath << none;
        // Two requests from one handler, of which the first wins: the window at /a goes to the
        // desktop and the move to /b is dropped. The next row turns the order round and expects
        // /b, so neither kind of request has priority.
        QTest::newRow("click handler opens and moves")
            << Routes{banner(makers("<div class='fill' onclick=\"window.open('{ad}/a'); location.href = '{ad}/b';\"></div>"))}
            << UserAction::Click << Counts{{A, "/a", 0, 0}, {A, "/b", 0, 0}} << online << bannerPath
            << QStringList{u"{ad}/a"_s};
        QTest::newRow("click handler moves and opens")
            << Routes{banner(makers("<div class='fill' onclick=\"location.href = '{ad}/b'; window.open('{ad}/a');\"></div>"))}
            << UserAction::Click << Counts{{A, "/a", 0, 0}, {A, "/b", 0, 0}} << online << bannerPath
            << QStringList{u"{ad}/b"_s};
        // The second window is opened with noopener, and it must be dropped like a plain one.
        QTest::newRow("click handler opens two windows")
            << Routes{banner(makers("<div class='fill' onclick=\"window.open('{ad}/a'); window.open('{ad}/b', '_blank', 'noopener');\"></div>"))}
            << UserAction::Click << Counts{{A, "/a", 0, 0}, {A, "/b", 0, 0}} << online << bannerPath
            << QStringList{u"{ad}/a"_s};
        // The form is sent by GET, so its field becomes the query: q with the value 1 gives
        // {ad}/form?q=1. It is asked for before the move to /b and is therefore the one that goes.
        QTest::newRow("click handler sends a form to a new window and moves")
            << Routes{banner(makers("<form id='f' action='{ad}/form' target='_blank'><input name='q' value='1'></form>"
                                    "<div class='fill' onclick=\"document.getElementById('f').submit(); location.href = '{ad}/b';\"></div>"))}
            << UserAction::Click << Counts{{A, "/form", 0, 0}, {A, "/b", 0, 0}} << online << bannerPath
            << QStringList{u"{ad}/form?q=1"_s};
        QTest::newRow("ad frame's click handler opens and moves the top")
            << Routes{banner(makers("<iframe class='fill' src='{ad}/ad'></iframe>")),
                      {A, "/ad", ad("<script>onclick = () => { window.open('{ad}/a'); top.location = '{ad}/b'; };</script>")}}
            << UserAction::Click << Counts{{A, "/a", 0, 0}, {A, "/b", 0, 0}} << online << bannerPath
            << QStringList{u"{ad}/a"_s};
        QTest::newRow("click handler opens a window later")
            << Routes{banner(makers("<div class='fill' onclick=\"setTimeout(() => { window.open('{ad}/late');"
                                    " location.href = '{ad}/later'; tell('tried'); }, 300);\"></div>"))}
            << UserAction::Click << Counts{{M, "/tried", 1, 1}, {A, "/late", 0, 0}, {A, "/later", 0, 0}}
            << online << bannerPath << QStringList{u"{ad}/late"_s};

        // The landing page opened a moment after the click, as ad tags do:
        // the first address the page asks for goes, once.
        const QStringList landing{u"{adv}/landing"_s};
        // Shared by the rows below. The test function gives the advertiser a working /landing, so
        // a page loaded in the strip by mistake would succeed and be counted here.
        const Counts notLoaded{{V, "/landing", 0, 0}};
        QTest::newRow("click handler opens the landing page from a timer")
            << Routes{banner(makers("<div class='fill' onclick=\"setTimeout(() => window.open('{adv}/landing'), 0);\"></div>"))}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        // By the time of the move the handler has long returned. The move still belongs to the
        // click, 200 ms after it.
        QTest::newRow("click handler moves the top from a timer")
            << Routes{banner(makers("<div class='fill' onclick=\"setTimeout(() => { location.href = '{adv}/landing'; }, 200);\"></div>"))}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        // With no-cors the page cannot read the answer, but the promise is still fulfilled, so the
        // window opens as soon as the count is answered. /count needs a route for that reason.
        QTest::newRow("click handler opens the landing page once its click is counted")
            << Routes{banner(makers("<div class='fill' onclick=\"fetch('{ad}/count', {mode: 'no-cors'})"
                                    ".then(() => window.open('{adv}/landing'));\"></div>")),
                      {A, "/count", R::page("ok")}}
            << UserAction::Click << Counts{{A, "/count", 1, 1}, {V, "/landing", 0, 0}} << online << bannerPath
            << landing;
        QTest::newRow("javascript: link opens the landing page")
            << Routes{banner(makers("<a class='fill' href=\"javascript:window.open('{adv}/landing')\"></a>"))}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        // The window opens without an address and gets one afterwards. The desktop must get that
        // later address alone; a call for the empty window would make the list too long and fail
        // the row.
        QTest::newRow("empty window sent to the landing page")
            << Routes{banner(makers("<div class='fill' onclick=\"const w = window.open('');"
                                    " w.opener = null; w.location = '{adv}/landing';\"></div>"))}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        // The two entities are decoded when the onclick attribute is parsed, so the script writes
        // content="0; url=..." with real quotes. The address comes from a refresh inside the new
        // window, not from the page that was clicked.
        QTest::newRow("empty window written a forward to the landing page")
            << Routes{banner(makers("<div class='fill' onclick=\"const w = window.open('about:blank');"
                                    " w.document.write('<meta http-equiv=refresh content=&quot;0; url={adv}/landing&quot;>');"
                                    " w.document.close();\"></div>"))}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        // The click falls in the ad frame, but the makers' page opens the window. The action thus
        // has to count for the whole page and not only for the frame that got the press.
        QTest::newRow("ad frame asks the page by message to open the landing page")
            << Routes{banner(makers("<iframe class='fill' src='{ad}/ad'></iframe><script>"
                                    "addEventListener('message', e => { if (e.origin === '{ad}') window.open(e.data); });"
                                    "</script>")),
                      {A, "/ad", ad("<script>onclick = () => parent.postMessage('{adv}/landing', '*');</script>")}}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        QTest::newRow("ad frame moves the top from a timer")
            << Routes{banner(makers("<iframe class='fill' src='{ad}/ad'></iframe>")),
                      {A, "/ad", ad("<script>onclick = () => setTimeout(() => { top.location = '{adv}/landing'; }, 200);</script>")}}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        // The timers fire at 0, 100 and 200 ms, and only the first address may go. The report
        // comes from the last of them, so the row cannot pass before all three have run.
        QTest::newRow("timers open two windows and move the top")
            << Routes{banner(makers("<div class='fill' onclick=\"setTimeout(() => window.open('{adv}/landing'), 0);"
                                    " setTimeout(() => window.open('{adv}/second'), 100);"
                                    " setTimeout(() => { location.href = '{adv}/third'; tell('tried'); }, 200);\"></div>"))}
            << UserAction::Click
            << Counts{{M, "/tried", 1, 1}, {V, "/landing", 0, 0}, {V, "/second", 0, 0}, {V, "/third", 0, 0}}
            << online << bannerPath << landing;
        // Every way of moving the top is the action's landing page.
        QTest::newRow("click handler replaces the top")
            << Routes{banner(makers("<div class='fill' onclick=\"location.replace('{adv}/landing');\"></div>"))}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        QTest::newRow("click handler assigns the top")
            << Routes{banner(makers("<div class='fill' onclick=\"location.assign('{adv}/landing');\"></div>"))}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        QTest::newRow("ad frame replaces the top")
            << Routes{banner(makers("<iframe class='fill' src='{ad}/ad'></iframe>")),
                      {A, "/ad", ad("<script>onclick = () => top.location.replace('{adv}/landing');</script>")}}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        // The frames are nested from the ad server's /ad to its /ad2 and on to the advertiser's
        // /creative. The click lands in the innermost one, which has another host than the top and
        // moves it from a timer.
        QTest::newRow("creative three frames deep replaces the top")
            << Routes{banner(makers("<iframe class='fill' src='{ad}/ad'></iframe>")),
                      {A, "/ad", ad("<iframe class='fill' src='/ad2'></iframe>")},
                      {A, "/ad2", ad("<iframe class='fill' src='{adv}/creative'></iframe>")},
                      {V, "/creative", ad("<script>onclick = () => setTimeout(() =>"
                                          " top.location.replace('{adv}/landing'), 100);</script>")}}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        // A tracking pixel keeps the makers' page loading: the strip stays.
        const QByteArray pixel = "<img src='/held' width='1' height='1'>";
        // /held is never answered, so the load event of the top page does not come. The click
        // waits for the strip to be online, which means that it has to be shown before its load
        // has ended.
        QTest::newRow("ad frame replaces the top while the page loads")
            << Routes{banner(makers("<iframe class='fill' src='{ad}/ad'></iframe>" + pixel)), {M, "/held", R::hold()},
                      {A, "/ad", ad("<script>onclick = () => top.location.replace('{adv}/landing');</script>")}}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        QTest::newRow("ad frame moves the top while the page loads")
            << Routes{banner(makers("<iframe class='fill' src='{ad}/ad'></iframe>" + pixel)), {M, "/held", R::hold()},
                      {A, "/ad", ad("<script>onclick = () => { top.location.href = '{adv}/landing'; };</script>")}}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        // The same state with a plain link instead of a script: no handler runs, and the target
        // _top alone moves the top.
        QTest::newRow("link to the top in an ad frame while the page loads")
            << Routes{banner(makers("<iframe class='fill' src='{ad}/ad'></iframe>" + pixel)), {M, "/held", R::hold()},
                      {A, "/ad", ad("<a class='fill' href='{adv}/landing' target='_top'></a>")}}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        // Past the while after the release the action is over.
        QTest::newRow("click handler opens a window long after")
            << Routes{banner(makers("<div class='fill' onclick=\"setTimeout(() => { window.open('{adv}/landing');"
                                    " location.href = '{adv}/later'; tell('tried'); }, 7000);\"></div>"))}
            << UserAction::Click << Counts{{M, "/tried", 1, 1}, {V, "/landing", 0, 0}, {V, "/later", 0, 0}}
            << online << bannerPath << none;
        // Without a click nothing goes, however it is asked for.
        QTest::newRow("ad frame asks the page by message without a click")
            << Routes{banner(makers("<iframe class='fill' src='{ad}/ad'></iframe><script>"
                                    "addEventListener('message', e => { window.open(e.data); location.href = e.data;"
                                    " tell('tried'); });</script>")),
                      {A, "/ad", ad("<script>onload = () => parent.postMessage('{adv}/landing', '*');</script>")}}
            << UserAction::None << Counts{{M, "/tried", 1, 1}, {V, "/landing", 0, 0}} << online << bannerPath
            << none;

        // The program's own scripts hold in a rewritten document and in
        // frames that never loaded an address of their own.
        const QByteArray landingLink = "<a class='fill' href='{adv}/landing' target='_blank'></a>";
        // document.open() keeps the address of the page, so the top frame is still on bannerPath,
        // but its content and listeners are new. The link is clicked in the document written
        // afterwards.
        QTest::newRow("click after the page rewrote itself")
            << Routes{banner(rewrittenMakers(landingLink))} << UserAction::Click << notLoaded << online
            << bannerPath << landing;
        QTest::newRow("click in a frame filled by the page")
            << Routes{banner(friendlyFrame(landingLink))} << UserAction::Click << notLoaded << online
            << bannerPath << landing;
        // The inner page waits in a textarea as text and is handed over through srcdoc, which
        // saves escaping its quotes in an attribute.
        QTest::newRow("click in a srcdoc frame")
            << Routes{banner(makers("<textarea id='content' style='display:none'>"
                                    + document("rgb(20,160,220)", landingLink, {})
                                    + "</textarea><iframe id='f' class='fill'></iframe><script>"
                                      "document.getElementById('f').srcdoc = document.getElementById('content').value;"
                                      "</script>"))}
            << UserAction::Click << notLoaded << online << bannerPath << landing;
        // The same rewriting as rewrittenMakers(), but done by a foreign frame to its own
        // document.
        QTest::newRow("click in an ad frame its tag rewrote")
            << Routes{banner(makers("<iframe class='fill' src='{ad}/ad'></iframe>")),
                      {A, "/ad", ad("<textarea id='rewrite' style='display:none'>"
                                    + document("rgb(240,200,20)", landingLink, {})
                                    + "</textarea><script>onload = () => {"
                                      " const html = document.getElementById('rewrite').value;"
                                      " document.open(); document.write(html); document.close(); };</script>")}}
            << UserAction::Click << notLoaded << online << bannerPath << landing;

        // A frame that fails after the page has been shown puts the strip
        // offline; an empty answer is a failure, whatever its status.
        const auto lateFrame = [](const QByteArray &src) {
            // Adds the frame 100 ms after the load event, so its failure falls on a page already
            // shown. The address is put between single quotes in the script and must not contain
            // one itself.
            return makers("<script>onload = () => setTimeout(() => { const f = document.createElement('iframe');"
                          " f.className = 'side'; f.src = '" + src + "'; document.body.appendChild(f); }, 100);</script>");
        };
        // This row and the next two differ only in the status, 404, 500 and 200. All three have an
        // empty body and end offline, so it is the missing content that decides.
        QTest::newRow("ad frame after the page, answered 404 with an empty body")
            << Routes{banner(lateFrame("{ad}/ad")), {A, "/ad", R::page({}, 404)}}
            << UserAction::None << Counts{{A, "/ad", 1, 1}} << offline << bannerPath << none;
        QTest::newRow("ad frame after the page, answered 500 with an empty body")
            << Routes{banner(lateFrame("{ad}/ad")), {A, "/ad", R::page({}, 500)}}
            << UserAction::None << Counts{{A, "/ad", 1, 1}} << offline << bannerPath << none;
        QTest::newRow("ad frame after the page, answered 200 with an empty body")
            << Routes{banner(lateFrame("{ad}/ad")), {A, "/ad", R::page({})}}
            << UserAction::None << Counts{{A, "/ad", 1, 1}} << offline << bannerPath << none;
        QTest::newRow("ad frame after the page, its server hanging up without an answer")
            << Routes{banner(lateFrame("{ad}/ad")), {A, "/ad", R::drop()}}
            << UserAction::None << Counts{{A, "/ad", 1, 1}} << offline << bannerPath << none;
        // Nothing listens at {refused}, so there is no server that could count the request, and
        // the list of counts is empty.
        QTest::newRow("ad frame after the page, its connection refused")
            << Routes{banner(lateFrame("{refused}/ad"))}
            << UserAction::None << Counts{} << offline << bannerPath << none;
        // The frame has first shown a good ad. A failure on a later turn puts the strip offline
        // just as a failed first load does.
        QTest::newRow("ad frame rotated to an empty 404")
            << Routes{banner(makers("<iframe id='f' class='side' src='{ad}/ad'></iframe><script>"
                                    "onload = () => setTimeout(() => { document.getElementById('f').src = '{ad}/gone'; }, 300);"
                                    "</script>")),
                      plainAd, {A, "/gone", R::page({}, 404)}}
            << UserAction::None << Counts{{A, "/gone", 1, 1}} << offline << bannerPath << none;
        // One answered with a body shows it: the engine tells nothing of a
        // frame's status.
        QTest::newRow("ad frame after the page, answered 404 with a body")
            << Routes{banner(lateFrame("{ad}/ad")),
                      {A, "/ad", R::page(document("rgb(240,200,20)", "<p>Bulunamad&#305;</p>", {}), 404)}}
            << UserAction::None << Counts{{A, "/ad", 1, 1}} << online << bannerPath << none;
        // The page's own load ends after its frames: the page is shown.
        QTest::newRow("ad frame of the page answered 404 with an empty body")
            << Routes{banner(makers("<iframe class='side' src='{ad}/ad'></iframe>")), {A, "/ad", R::page({}, 404)}}
            << UserAction::None << Counts{{A, "/ad", 1, 1}} << online << bannerPath << none;

        // The top frame leaves the makers' host for nothing. The engine does
        // not ask before it goes to about:blank: that move fails instead.
        QTest::newRow("move to about:blank after completion")
            << Routes{banner(makers("<script>onload = () => setTimeout(() => {"
                                    " tell('tried').then(() => { location.href = 'about:blank'; }); }, 100);</script>"))}
            << UserAction::None << Counts{{M, "/tried", 1, 1}} << offline << QByteArray() << none;
        // The opposite order to the about:blank rows, which wait for the report to be answered
        // before they move, because that move ends the document. Here the move is refused, so the
        // page is still there to report after it.
        QTest::newRow("refused move to a data page after completion")
            << Routes{banner(makers("<script>onload = () => setTimeout(() => {"
                                    " location.href = 'data:text/html,<p>data</p>'; tell('tried'); }, 100);</script>"))}
            << UserAction::None << Counts{{M, "/tried", 1, 1}} << online << bannerPath << none;
        QTest::newRow("move to about:blank while loading")
            << Routes{banner(makers("<img src='/held'><script>location.replace('about:blank');</script>")),
                      {M, "/held", R::hold()}}
            << UserAction::None << Counts{{M, bannerPath, 1, 1}} << offline << QByteArray() << none;
        // The target _top makes window.open() act on the top frame instead of making a new window,
        // so it ends like a move to about:blank.
        QTest::newRow("about:blank window in the top frame")
            << Routes{banner(makers("<script>onload = () => setTimeout(() => {"
                                    " tell('tried').then(() => window.open('about:blank', '_top')); }, 100);</script>"))}
            << UserAction::None << Counts{{M, "/tried", 1, 1}} << offline << QByteArray() << none;
        // A frame of another host without a click behind it: the top frame is not moved, so the
        // strip stays online, unlike when the page itself goes to about:blank.
        QTest::newRow("refused top.location to about:blank from an ad frame")
            << Routes{banner(makers("<iframe class='side' src='{ad}/ad'></iframe>")),
                      {A, "/ad", ad("<script>onload = () => setTimeout(() => {"
                                   " tell('tried'); top.location = 'about:blank'; }, 100);</script>")}}
            << UserAction::None << Counts{{M, "/tried", 1, 1}} << online << bannerPath << none;
        // A click does not change how about:blank ends: the strip goes offline. It is also no
        // address for the desktop, so nothing is handed over.
        QTest::newRow("clicked link to about:blank")
            << Routes{banner(makers("<a class='fill' href='about:blank'></a>"))} << UserAction::Click << Counts{}
            << offline << QByteArray() << none;
        // The click is real, but a data address goes neither to the desktop nor into the top
        // frame, and the banner stays as it was.
        QTest::newRow("clicked link to a data page")
            << Routes{banner(makers("<a class='fill' href='data:text/html,<p>data</p>'></a>"))}
            << UserAction::Click << Counts{} << online << bannerPath << none;

        // Nothing is granted on a click either.
        QTest::newRow("click asks for every permission and capability")
            << Routes{banner(makers("<div class='fill' onclick='askForEverything(tell)'></div><script>"
                                    + askForEverything + "</script>"))}
            << UserAction::Click << Counts{{M, "/asked", 1, 1}} << online << bannerPath << none;
        // The allow attribute passes these permissions on to the frame. Without it the engine
        // would refuse the foreign frame for that reason alone, and the row would say little about
        // the program.
        QTest::newRow("click in an ad frame asks for every permission and capability")
            << Routes{banner(makers("<iframe class='fill' src='{ad}/ad' allow='keyboard-map; fullscreen;"
                                    " camera; microphone; geolocation; midi; idle-detection; local-fonts'></iframe>")),
                      {A, "/ad", ad("<div class='fill' onclick='askForEverything(tell)'></div><script>"
                                    + askForEverything + "</script>")}}
            << UserAction::Click << Counts{{M, "/asked", 1, 1}} << online << bannerPath << none;

        // A held key: one press, whatever its repeats do.
        QTest::newRow("held Return on a focused link")
            << Routes{banner(makers("<a id='a' class='fill' href='{ad}/landing' target='_blank'>.</a>"
                                    "<script>onload = () => document.getElementById('a').focus();</script>"))}
            << UserAction::HoldKey << Counts{{A, "/landing", 0, 0}} << online << bannerPath
            << QStringList{u"{ad}/landing"_s};
        // The handler numbers its windows, so the address shows which key event it came from: /k?0
        // belongs to the first press. The repeats ask for /k?1 and onwards, all of which must be
        // dropped.
        QTest::newRow("held key with a handler opening a window per key")
            << Routes{banner(makers("<script>let n = 0; onkeydown = () => { window.open('{ad}/k?' + n++); };</script>"))}
            << UserAction::HoldA << Counts{{A, "/k", 0, 0}} << online << bannerPath
            << QStringList{u"{ad}/k?0"_s};
    }

    // Runs one row in four stages: fill in and register the routes, start the key and act as the
    // user, wait for what must happen, then pause and check that nothing more did.
    void pageAsAdServersWriteIt()
    {
        QFETCH(Routes, routes);
        QFETCH(UserAction, action);
        QFETCH(Counts, requested);
        QFETCH(Strip, strip);
        QFETCH(QByteArray, topAt);
        QFETCH(QStringList, handed);

        // Works on the copy made by QFETCH, so the table keeps its placeholders. The headers are
        // filled in too, because the target of a redirect stands there and not in the body.
        for (Route &route : routes) {
            route.reply.body = fill(route.reply.body);
            for (auto &header : route.reply.headers)
                header.second = fill(header.second);
            server(route.side)->route(route.path, route.reply);
        }
        // The reports need an answer, since some pages go on only once tell() has been answered.
        // They are registered after the routes of the row.
        m_makers->route("/pressed", BannerServer::Reply::page("ok"));
        m_makers->route("/keyed", BannerServer::Reply::page("ok"));
        m_makers->route("/tried", BannerServer::Reply::page("ok"));
        m_advertiser->route("/landing", BannerServer::Reply::page("landing"));
        for (QString &address : handed)
            address = QString::fromLatin1(fill(address.toLatin1()));

        // Only now, with all routes in place: the page is requested as soon as the key starts.
        StepWindow *window = startKey();
        QVERIFY(window);
        switch (action) {
        case UserAction::None:
            break;
        case UserAction::Click:
            // Input waits until the strip shows the page, since before that there is no link or
            // handler to hit.
            QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
            QVERIFY(clickOnce(window));
            break;
        case UserAction::HoldKey:
        case UserAction::HoldA:
            QTRY_COMPARE_WITH_TIMEOUT(stripState(window), Strip::Online, engineTimeout);
            // Both kinds share the wait and the sequence of events and differ in the key and its
            // text. Return acts on the focused link, while A only reaches a handler for keys.
            if (action == UserAction::HoldKey)
                QVERIFY(holdKey(window, Qt::Key_Return, u"\r"_s));
            else
                QVERIFY(holdKey(window, Qt::Key_A, u"a"_s));
            break;
        }
        if (QTest::currentTestFailed())
            return;

        // Only the lower bounds can be waited for; a count that is too high can be judged only
        // after the pause. The row whose timer fires after 7000 ms needs engineTimeout to be
        // longer than that.
        for (const Count &c : std::as_const(requested))
            QTRY_VERIFY2_WITH_TIMEOUT(count(c) >= c.min, qPrintable(describe(c)), engineTimeout);
        // Waits for the number of calls alone, so that a wrong address fails in the later
        // comparison of the lists, where both are printed.
        QTRY_COMPARE_WITH_TIMEOUT(m_opener.calls().size(), handed.size(), engineTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(stripState(window), strip, engineTimeout);
        // Whatever else the page would do has had its time.
        QTest::qWait(1500);

        // Compared again after the pause, because a strip can reach the expected state and then
        // leave it, for instance when a frame fails late.
        QCOMPARE(stripState(window), strip);
        for (const Count &c : std::as_const(requested))
            QVERIFY2(count(c) >= c.min && (c.max < 0 || count(c) <= c.max), qPrintable(describe(c)));
        // No permission or capability was given.
        for (const Side side : {Side::Makers, Side::Ads, Side::Advertiser})
            for (const BannerServer::Request &request : server(side)->requests())
                QVERIFY2(!request.target.contains("granted"), request.target.constData());
        QStringList expected;
        for (const QString &address : std::as_const(handed))
            expected << u"1:"_s + address;
        QCOMPARE(m_opener.calls(), expected);
        // The address is read from the engine's page object as a property. Only its path is
        // compared, so "/b" fits whatever port the server was given.
        if (!topAt.isEmpty()) {
            QObject *page = pageOf(window);
            QVERIFY(page);
            QCOMPARE(page->property("url").toUrl().path().toLatin1(), topAt);
        }
        // The key stays on its step, and nothing opened over it.
        QCOMPARE(onlyWindow(), window);
        QVERIFY(!QApplication::activeModalWidget());
        const auto tops = QApplication::topLevelWidgets();
        // The step window must be the only visible top-level widget. That would also catch a
        // window the engine opened for the page, which onlyWindow() might not count as a step
        // window.
        QCOMPARE(std::count_if(tops.cbegin(), tops.cend(), [](QWidget *w) { return w->isVisible(); }), 1);
    }
};

// Supplies the program's main(). The generated moc code is included below it because the class
// with Q_OBJECT is defined in this source file and not in a header.
ORVELA_BANNER_TEST_MAIN(BannerNavigationTest)

#include "test_banner_navigation.moc"
