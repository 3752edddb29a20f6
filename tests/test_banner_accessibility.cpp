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

} // namespace

class BannerAccessibilityTest : public QObject
{
    Q_OBJECT

    BannerFixture m_banner;
    std::unique_ptr<BannerServer> m_server;
    AtSpi::Reader m_atspi;

    // The name of what the last focus event announced, once it is the
    // object at the widget's place or, in the strip, named as the strip.
    QString announced(QWidget *widget, bool inStrip)
    {
        const QRect where(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        QString name;
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired();) {
            const AtSpi::Node node = m_atspi.lastFocusEvent();
            if (!node.isNull()) {
                name = m_atspi.name(node);
                if (inStrip ? name == bannerName : m_atspi.extents(node) == where)
                    break;
            }
            QTest::qWait(25);
        }
        return name;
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

private Q_SLOTS:
    void initTestCase()
    {
        m_banner.startEngine();
        QVERIFY2(m_atspi.connect(), qPrintable(m_atspi.error()));
        QVERIFY2(m_atspi.followFocus(), qPrintable(m_atspi.error()));
    }

    void init()
    {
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
        QTest::newRow("online") << u"online"_s << head + QStringList{ControlName::WebBrowser1.toString()} + tail;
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
                    QCOMPARE(m_atspi.name(m_atspi.lastFocusEvent()), bannerName);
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
};

ORVELA_BANNER_TEST_MAIN(BannerAccessibilityTest)
#include "test_banner_accessibility.moc"
