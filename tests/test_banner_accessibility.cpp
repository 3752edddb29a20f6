// The banner strip on the real engine as the keyboard and assistive
// technology meet it: its name, its place in the tab order and its focus
// state, with the page loading, shown and failed, in Qt's tree and as the
// focus events through AT-SPI announce it.
#include "support/atspireader.h"
#include "support/bannerfixture.h"
#include "testing/bannerserver.h"
#include "support/bannertesting.h"
#include "support/keytesting.h"
#include "banner/webbannerview.h"
#include "key/controlnames.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace Orvela;
using namespace KeyTesting;
using namespace BannerTesting;
using namespace Qt::StringLiterals;

namespace {

// Every interface below root that reports the focus.
void focusedBelow(QAccessibleInterface *root, QList<QAccessibleInterface *> &found, int depth = 0)
{
    if (!root || depth > 12)
        return;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        if (!child)
            continue;
        if (child->state().focused)
            found.append(child);
        focusedBelow(child, found, depth + 1);
    }
}

// The control, of the step window, that has or holds the keyboard focus.
QString focusedControl(StepWindow *window)
{
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *w = focus; w; w = w->parentWidget())
        if (w->parentWidget() == window || window->controls().contains(w))
            return w->objectName();
    return {};
}

// Contrast of two colours by their relative luminances, the lighter over
// the darker.
double contrast(QRgb a, QRgb b)
{
    auto luminance = [](QRgb c) {
        auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The weakest, along the edge, of the best of the two pixels inside it,
// focused against unfocused (corners left out).
double weakestAlongEdge(const QImage &focused, const QImage &unfocused)
{
    const int w = focused.width(), h = focused.height();
    auto at = [&](int x, int y) { return contrast(focused.pixel(x, y), unfocused.pixel(x, y)); };
    double weakest = std::numeric_limits<double>::max();
    for (int x = 1; x < w - 1; ++x)
        weakest = std::min({weakest, std::max(at(x, 0), at(x, 1)), std::max(at(x, h - 1), at(x, h - 2))});
    for (int y = 1; y < h - 1; ++y)
        weakest = std::min({weakest, std::max(at(0, y), at(1, y)), std::max(at(w - 1, y), at(w - 2, y))});
    return weakest;
}

// A page of count links, each telling the server when it takes the focus;
// with trap, one that swallows Tab, the arrows and Return, and takes the
// focus back to its first link whenever another loses it.
QByteArray linksPage(int count, bool trap)
{
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "<a href='http://127.0.0.1:9/link-" + QByteArray::number(i) + "' onfocus=\"report('focus-"
                + QByteArray::number(i) + "')\">Bağlantı " + QByteArray::number(i) + "</a> ";
    QByteArray head = reportScript;
    if (trap)
        head += "<script>"
                "addEventListener('keydown', e => { if (/^(Tab|Enter|Arrow.*)$/.test(e.key)) {"
                " e.preventDefault(); e.stopImmediatePropagation(); } }, true);"
                "document.addEventListener('focusout', e => { const first = document.querySelector('a');"
                " if (e.target !== first) setTimeout(() => first.focus(), 0); });"
                "</script>";
    return stripPage(body, "a{font-size:10px}", head);
}

} // namespace

class BannerAccessibilityTest : public QObject
{
    Q_OBJECT

    BannerFixture m_banner;
    OpenerStandIn m_opener;
    std::unique_ptr<BannerServer> m_server;
    AtSpi::Reader m_atspi;

    // The name of what the last focus event announced, once it is the
    // object at the widget's place or, in the strip, the strip: the strip
    // itself or the page inside it, which a screen reader announces with
    // the strip's name as the place it enters.
    QString announced(QWidget *widget, bool inStrip)
    {
        const QRect where(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        QString name;
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired();) {
            const AtSpi::Node node = m_atspi.lastFocusEvent();
            if (!node.isNull()) {
                name = inStrip ? stripAround(node) : m_atspi.name(node);
                if (inStrip ? name == bannerName : m_atspi.extents(node) == where)
                    break;
            }
            QTest::qWait(25);
        }
        return name;
    }

    // The name of the strip, if node is the strip or inside it; else node's.
    QString stripAround(AtSpi::Node node)
    {
        const QString own = m_atspi.name(node);
        for (int depth = 0; depth < 8 && !node.isNull(); ++depth, node = m_atspi.parent(node))
            if (m_atspi.role(node) == u"panel" && m_atspi.name(node) == bannerName)
                return bannerName;
        return own;
    }

    static inline const QString bannerName = u"Zerkavo reklamı"_s;

    // f1 with its banner on the test server, or nullptr when it does not come.
    StepWindow *startKey() { return m_banner.startKey(m_server->url(bannerPath)); }

    // Waits for the strip's state and for the engine's view inside it.
    [[nodiscard]] bool reach(StepWindow *window, const QString &state)
    {
        return checked([&] {
            auto *view = qobject_cast<WebBannerView *>(window->control(ControlName::WebBrowser1));
            QVERIFY(view);
            QTRY_VERIFY_WITH_TIMEOUT(view->engineView(), engineTimeout);
            if (state == u"loading")
                QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(bannerPath), 1, engineTimeout);
            else
                QTRY_COMPARE_WITH_TIMEOUT(stripState(window), state == u"online" ? Strip::Online : Strip::Offline,
                                          engineTimeout);
            // The engine's own widgets are in place; an offline strip's page
            // has ended with its renderer, and with it the widget it drew in.
            if (state != u"offline")
                QTRY_VERIFY_WITH_TIMEOUT(view->engineView()->focusProxy(), engineTimeout);
        });
    }

    // How often the page reported what.
    int reports(const QByteArray &what) const
    {
        int n = 0;
        for (const BannerServer::Request &request : m_server->requests())
            n += request.target == "/report?" + what;
        return n;
    }

    // f1 with page online and active, the focus on the control before the
    // strip, shown as by the keyboard.
    StepWindow *onlineBeforeStrip(const QByteArray &page)
    {
        m_server->route(bannerPath, BannerServer::Reply::page(page));
        m_server->route("/report", BannerServer::Reply::page("ok"));
        StepWindow *window = startKey();
        if (!window || !reach(window, u"online"_s))
            return nullptr;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        window->control(ControlName::Picture1)->setFocus(Qt::TabFocusReason);
        return window;
    }

    // Tab (or Shift+Tab) on the focused widget; the focus, in the strip or
    // out of it, where the engine may pass it a turn later.
    void tab(bool forward)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QTest::qWait(50);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_opener.install());
        m_banner.startEngine();
        QVERIFY2(m_atspi.connect(), qPrintable(m_atspi.error()));
        QVERIFY2(m_atspi.followFocus(), qPrintable(m_atspi.error()));
    }

    void init()
    {
        m_opener.clear();
        m_server = std::make_unique<BannerServer>();
        QVERIFY(m_server->isListening());
    }

    void cleanup()
    {
        m_banner.stopKey();
        QVERIFY(stepWindows().isEmpty());
        m_server.reset();
    }

    void cleanupTestCase()
    {
        m_banner.stopEngine();
    }

    void nameTabPlaceAndFocus_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("tabs"); // from ileri on f1, by Tab
        const QStringList head{ControlName::ileri.toString(), ControlName::kapat.toString(), ControlName::logo.toString(), ControlName::Picture2.toString(), ControlName::Picture1.toString()};
        const QStringList tail{ControlName::Option2.toString(), ControlName::email.toString(), ControlName::ileri.toString()};
        QTest::newRow("loading") << u"loading"_s << head + QStringList{ControlName::offlineimg.toString(), ControlName::WebBrowser1.toString()} + tail;
        // Online, its one link is the strip's second stop.
        QTest::newRow("online") << u"online"_s
                                << head + QStringList{ControlName::WebBrowser1.toString(), ControlName::WebBrowser1.toString()} + tail;
        QTest::newRow("offline") << u"offline"_s << head + QStringList{ControlName::offlineimg.toString()} + tail;
    }

    void nameTabPlaceAndFocus()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, tabs);
        if (state == u"loading")
            m_server->route(bannerPath, BannerServer::Reply::hold());
        else if (state == u"online")
            m_server->route(bannerPath, BannerServer::Reply::page(
                "<!DOCTYPE html><html><head><title>Reklam</title></head>"
                "<body><a href='http://127.0.0.1:9/'>Reklam</a></body></html>"));
        else
            m_server->route(bannerPath, BannerServer::Reply::page("<html>yok</html>", 404));
        StepWindow *window = startKey();
        QVERIFY(window);
        QVERIFY(reach(window, state));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget *view = window->control(ControlName::WebBrowser1);
        QAccessibleInterface *banner = QAccessible::queryAccessibleInterface(view);
        QVERIFY(banner);
        QCOMPARE(banner->text(QAccessible::Name), u"Zerkavo reklamı"_s);
        QCOMPARE(banner->text(QAccessible::Name),
                 QAccessible::queryAccessibleInterface(window->control(ControlName::offlineimg))->text(QAccessible::Name));

        // The focus on ileri: only ileri reports it, whatever the page says.
        QAccessibleInterface *program = QAccessible::queryAccessibleInterface(qApp);
        QList<QAccessibleInterface *> focused;
        focusedBelow(program, focused);
        QCOMPARE(focused.size(), 1);
        QCOMPARE(focused.front()->object(), control(window, ControlName::ileri));
        QVERIFY(!banner->state().focused);
        QCOMPARE(banner->state().invisible, state == u"offline");
        // The engine's offscreen helper window is not one of the program's.
        for (int i = 0; i < program->childCount(); ++i)
            QCOMPARE(program->child(i)->object(), window);
        // There is one to leave out while the page runs; an offline strip's
        // page has ended, and its helper may have gone with it.
        bool helperExists = false;
        for (QWindow *w : QGuiApplication::topLevelWindows())
            helperExists |= !w->isVisible();
        QVERIFY(helperExists || state == u"offline");

        // Tab goes round by the tab indexes; the page is met at the view's place.
        // Each stop is announced by its own name; in the strip, by the strip's,
        // and nothing the engine announces after it takes its place.
        QStringList seen;
        for (int i = 0; i < tabs.size(); ++i) {
            const QString now = focusedControl(window);
            seen << now;
            if (i > 0) {
                const bool inStrip = now == ControlName::WebBrowser1 || now == ControlName::offlineimg;
                QWidget *stop = window->control(now);
                const QString name = announced(stop, inStrip);
                if (inStrip) {
                    QCOMPARE(name, bannerName);
                    QTest::qWait(500); // the engine reports its own focus a turn or two later
                    QCOMPARE(stripAround(m_atspi.lastFocusEvent()), bannerName);
                } else {
                    QCOMPARE(name, QAccessible::queryAccessibleInterface(stop)->text(QAccessible::Name));
                }
            }
            if (now == ControlName::WebBrowser1) {
                // In the view, the page and the view report the focus.
                QVERIFY(banner->state().focused);
                QVERIFY(banner->childCount() > 0);
                focused.clear();
                focusedBelow(program, focused);
                for (QAccessibleInterface *f : std::as_const(focused))
                    QVERIFY(f == banner || banner->object() == f->object()
                            || view->isAncestorOf(qobject_cast<QWidget *>(f->object()))
                            || !f->object() || !f->object()->isWidgetType());
            }
            if (i + 1 == tabs.size())
                break;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The engine may pass the focus on from the page a turn later.
            QTRY_VERIFY_WITH_TIMEOUT(focusedControl(window) != now || tabs.value(i + 1) == now, engineTimeout);
        }
        QCOMPARE(seen, tabs);
        QVERIFY(!banner->state().focused);
        QCOMPARE(banner->childCount(), 0);
    }

    // With the focus in the strip, a screen reader finds the page under
    // it: its document by its title, its picture by its description, its
    // text and its links.
    void pageReadInTheStrip()
    {
        StepWindow *window = onlineBeforeStrip(stripPage(
            "<img alt='Fotoğraf yarışması afişi' width='20' height='20' src='data:image/gif;base64,"
            "R0lGODlhAQABAAAAACw='><p>Doğayı çekin</p>"
            "<a href='http://127.0.0.1:9/a'>Kampanyaya katılın</a> <a href='http://127.0.0.1:9/b'>Ödülleri görün</a>",
            textInPageColour, "<title>Reklam</title>"));
        QVERIFY(window);
        QWidget *view = window->control(ControlName::WebBrowser1);
        tab(true);
        QTRY_COMPARE_WITH_TIMEOUT(focusedControl(window), ControlName::WebBrowser1.toString(), engineTimeout);
        const QRect where(view->mapToGlobal(QPoint(0, 0)), view->size());
        QStringList heard;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            heard.clear();
            for (const AtSpi::Node &node : m_atspi.descendants(m_atspi.application())) {
                if (m_atspi.role(node) != u"panel" || m_atspi.name(node) != bannerName
                    || m_atspi.extents(node) != where)
                    continue;
                for (const AtSpi::Node &inside : m_atspi.descendants(node))
                    heard << m_atspi.role(inside) + u": "_s + m_atspi.name(inside);
            }
            return heard.contains(u"link: Ödülleri görün"_s);
        }(), engineTimeout);
        QVERIFY2(heard.contains(u"web document: Reklam"_s), qPrintable(heard.join(u", "_s)));
        QVERIFY2(heard.contains(u"graphic: Fotoğraf yarışması afişi"_s), qPrintable(heard.join(u", "_s)));
        QVERIFY2(heard.contains(u"label: Doğayı çekin"_s), qPrintable(heard.join(u", "_s)));
        QVERIFY2(heard.contains(u"link: Kampanyaya katılın"_s), qPrintable(heard.join(u", "_s)));
        // Out of the strip, the page is no longer offered.
        for (int i = 0; i < 3; ++i) // the strip and its two links
            tab(true);
        QTRY_COMPARE_WITH_TIMEOUT(focusedControl(window), ControlName::Option2.toString(), engineTimeout);
        QCOMPARE(QAccessible::queryAccessibleInterface(view)->childCount(), 0);
    }

    // Tab walks the page's links and leaves the strip after the last, the
    // page swallowing keys or not; Return on each hands its address to the
    // desktop once, and the focus stays in the strip. Shift+Tab comes in at
    // the last link and walks them back.
    void linkWalk_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<bool>("trap");
        QTest::newRow("two links") << 2 << false;
        QTest::newRow("twenty links") << 20 << false;
        QTest::newRow("page swallows keys") << 2 << true;
    }

    void linkWalk()
    {
        QFETCH(int, links);
        QFETCH(bool, trap);
        StepWindow *window = onlineBeforeStrip(linksPage(links, trap));
        QVERIFY(window);
        const QString strip = ControlName::WebBrowser1.toString();
        tab(true);
        QTRY_COMPARE_WITH_TIMEOUT(focusedControl(window), strip, engineTimeout);
        for (const Qt::Key arrow : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
            QTest::keyClick(QApplication::focusWidget(), arrow);
        QStringList expected;
        for (int i = 0; i < links; ++i) {
            const QByteArray focus = "focus-" + QByteArray::number(i);
            const int before = reports(focus);
            tab(true);
            QTRY_VERIFY_WITH_TIMEOUT(reports(focus) > before, engineTimeout);
            QCOMPARE(focusedControl(window), strip);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            expected << u"1:http://127.0.0.1:9/link-%1"_s.arg(i);
            QTRY_COMPARE_WITH_TIMEOUT(m_opener.calls(), expected, engineTimeout);
            QCOMPARE(focusedControl(window), strip);
        }
        // Links + 1 Tabs from the strip: the key again.
        tab(true);
        QTRY_COMPARE_WITH_TIMEOUT(focusedControl(window), ControlName::Option2.toString(), engineTimeout);
        QTest::qWait(500);
        QCOMPARE(focusedControl(window), ControlName::Option2.toString());
        QCOMPARE(m_opener.calls(), expected);

        // Back in at the last link, back to the strip itself, and out:
        // links + 1 Shift+Tabs.
        const QByteArray last = "focus-" + QByteArray::number(links - 1);
        const int before = reports(last);
        tab(false);
        QTRY_VERIFY2_WITH_TIMEOUT(reports(last) > before, qPrintable(focusedControl(window) + u" "_s + QString::number(reports(last))), engineTimeout);
        for (int i = 0; i <= links; ++i) {
            QCOMPARE(focusedControl(window), strip);
            tab(false);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedControl(window), ControlName::Picture1.toString(), engineTimeout);
    }

    // The strip online shows the ring of every control when it has the
    // focus by the keyboard: against itself unfocused, at least 3:1 all
    // round its edge.
    void ringOnOnlineStrip()
    {
        StepWindow *window = onlineBeforeStrip(stripPage("<p>Reklam</p>", textInPageColour));
        QVERIFY(window);
        QWidget *view = window->control(ControlName::WebBrowser1);
        tab(true);
        QTRY_COMPARE_WITH_TIMEOUT(focusedControl(window), ControlName::WebBrowser1.toString(), engineTimeout);
        QTest::qWait(200);
        const QImage focused = onScreen(view);
        tab(true);
        QTRY_COMPARE_WITH_TIMEOUT(focusedControl(window), ControlName::Option2.toString(), engineTimeout);
        QTest::qWait(200);
        const QImage unfocused = onScreen(view);
        const double weakest = weakestAlongEdge(focused, unfocused);
        qInfo("online strip: weakest along the edge %.2f:1", weakest);
        QVERIFY2(weakest >= 3.0, qPrintable(QString::number(weakest)));
    }
};

ORVELA_BANNER_TEST_MAIN(BannerAccessibilityTest)
#include "test_banner_accessibility.moc"
