// Logo, e-mail label and species links hand their address to the desktop.
// A stand-in xdg-open first on PATH records what the desktop was asked.
#include "banner/bannerpanel.h"
#include "key/controlnames.h"
#include "key/stepcontent.h"
#include "orvela_config.h"
#include "support/keytesting.h"
#include "window/pictures.h"
#include "window/stepwindow.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Orvela;
using namespace KeyTesting;
using namespace Qt::StringLiterals;

class LinksTest : public QObject
{
    Q_OBJECT

    OpenerStandIn m_opener;
    std::unique_ptr<PictureLibrary> m_pictures;

    std::unique_ptr<StepWindow> open(const QString &id) { return openStepWindow(*m_pictures, id); }

    // Each line: the number of arguments, a colon, the arguments.
    QStringList recorded() const { return m_opener.calls(); }

    // Snapshot of what the user sees of a window.
    static QList<QVariant> state(StepWindow *w)
    {
        QList<QVariant> s{w->isVisible(), w->geometry(), w->windowTitle(), bool(w->focusWidget())};
        for (QWidget *c : w->controls())
            s << c->isVisible() << c->geometry();
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_pictures = std::make_unique<PictureLibrary>();
        QVERIFY2(QProcess::execute(u"xdotool"_s, {u"version"_s}) == 0, "xdotool is needed");
        if (qEnvironmentVariableIsSet("ORVELA_TEST_NO_OPENER"))
            QVERIFY(m_opener.installNone()); // no program to open addresses anywhere on PATH
        else
            QVERIFY(m_opener.install());
    }

    void init() { m_opener.clear(); }
    void cleanup() { QVERIFY(stepWindows().isEmpty()); }

    void clickOpensAddress_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address"); // empty: opens nothing
        const QString home = u"http://"_s + QString::fromUtf8(Config::webHost) + u'/';
        const QString mail = u"mailto:"_s + QString::fromUtf8(Config::contactEmail);
        auto row = [](const char *step, QStringView name, const QString &address) {
            QTest::addRow("%s %s", step, qUtf8Printable(name.toString()))
                << QString::fromLatin1(step) << name.toString() << address;
        };
        row("f1", ControlName::logo, home);
        row("f1", ControlName::email, mail);
        row("f1a123", ControlName::logo, home);
        row("f1a11", ControlName::link1, home);
        row("f1a11", ControlName::link2, home);
        row("f1a11", ControlName::link3, home);
        row("f1a11", ControlName::email, mail);
        row("f1a121", ControlName::logo, home);
        row("f1a121", ControlName::link1, home);
        row("f1a121", ControlName::link2, home);
        row("f1a121", ControlName::link3, home);
        row("f1a122", ControlName::link2, home);
        row("f1a122", ControlName::email, mail);
        // Controls that open nothing.
        row("f1", ControlName::Label2, {});
        row("f1", ControlName::Label1, {});
        row("f1", ControlName::Picture1, {});
        row("f1", ControlName::offlineimg, {});
        row("f1a11", ControlName::Label10, {});
        row("f1a121", ControlName::Label1, {});
        row("f1a121", ControlName::Picture3, {});
        row("f1a122", ControlName::Label4, {});
    }

    void clickOpensAddress()
    {
        QFETCH(QString, step);
        QFETCH(QString, name);
        QFETCH(QString, address);
        auto w = open(step);
        QVERIFY(w);
        QWidget *target = w->control(name);
        QVERIFY(target);
        const auto before = state(w.get());

        click(target);
        if (address.isEmpty()) {
            // Give a stray hand-off time to show up.
            click(control(w.get(), ControlName::logo));
            QTRY_COMPARE(recorded().size(), 1);
            QTest::qWait(100);
            QCOMPARE(recorded().size(), 1);
            return;
        }
        QTRY_COMPARE(recorded().size(), 1);
        QCOMPARE(recorded().front(), u"1:"_s + address); // one argument, the address alone
        QVERIFY(!address.endsWith(u' '));

        // Every click opens it again.
        click(target);
        click(target);
        QTRY_COMPARE(recorded().size(), 3);
        QTest::qWait(100);
        QCOMPARE(recorded().size(), 3);
        QCOMPARE(state(w.get()), before);
    }

    // The links and the e-mail label from the keyboard, keys typed through
    // the X server: Tab reaches them in their places, and Return, keypad
    // Enter or Space opens their address as a click does; Tab opens nothing.
    void keysOpenAddress_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("address");
        const QString home = u"http://"_s + QString::fromUtf8(Config::webHost) + u'/';
        const QString mail = u"mailto:"_s + QString::fromUtf8(Config::contactEmail);
        QTest::newRow("f1 email, Return") << u"f1"_s << ControlName::email.toString() << u"Return"_s << mail;
        QTest::newRow("f1ab email, Space") << u"f1ab"_s << ControlName::email.toString() << u"space"_s << mail;
        QTest::newRow("f1a11 link1, Return") << u"f1a11"_s << ControlName::link1.toString() << u"Return"_s << home;
        QTest::newRow("f1a11 link3, keypad Enter") << u"f1a11"_s << ControlName::link3.toString() << u"KP_Enter"_s << home;
        QTest::newRow("f1a121 link2, Space") << u"f1a121"_s << ControlName::link2.toString() << u"space"_s << home;
        QTest::newRow("f1a121 email, keypad Enter") << u"f1a121"_s << ControlName::email.toString() << u"KP_Enter"_s << mail;
        QTest::newRow("f1a122 link2, Return") << u"f1a122"_s << ControlName::link2.toString() << u"Return"_s << home;
    }

    void keysOpenAddress()
    {
        QFETCH(QString, step);
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(QString, address);
        auto w = open(step);
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget *target = w->control(name);
        QVERIFY(target);
        auto type = [](const QString &k) {
            return QProcess::execute(u"xdotool"_s, {u"key"_s, u"--clearmodifiers"_s, k}) == 0;
        };
        for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i) {
            QWidget *before = QApplication::focusWidget();
            QVERIFY(type(u"Tab"_s));
            QTRY_VERIFY(QApplication::focusWidget() != before);
        }
        QCOMPARE(QApplication::focusWidget(), target);
        QVERIFY(recorded().isEmpty()); // reaching it opens nothing
        const auto before = state(w.get());
        QVERIFY(type(key));
        QTRY_COMPARE(recorded().size(), 1);
        QCOMPARE(recorded().front(), u"1:"_s + address);
        QVERIFY(type(key)); // every press opens it again
        QTRY_COMPARE(recorded().size(), 2);
        QTest::qWait(100);
        QCOMPARE(recorded().size(), 2);
        QCOMPARE(state(w.get()), before);
        QCOMPARE(QApplication::focusWidget(), target);
    }

    // The banner page every window asks for, on the makers' host; the
    // banner tests serve it under the same path.
    void bannerPageIsOnTheMakersHost()
    {
        QCOMPARE(bannerPageAddress(),
                 QUrl(u"http://"_s + QString::fromUtf8(Config::webHost) + u"/orvela/orvela-reklam.php"_s));
    }

    // Nothing to open addresses with: the click changes nothing and the
    // program goes on (run with ORVELA_TEST_NO_OPENER set).
    void withoutOpenerNothingHappens()
    {
        if (!qEnvironmentVariableIsSet("ORVELA_TEST_NO_OPENER"))
            QSKIP("runs in the links_without_opener test");
        auto w = open(u"f1a121"_s);
        QVERIFY(w);
        const auto before = state(w.get());
        for (QStringView name : {ControlName::logo, ControlName::email, ControlName::link1, ControlName::link3})
            click(control(w.get(), name));
        QTest::qWait(100);
        QCOMPARE(state(w.get()), before);
        QVERIFY(recorded().isEmpty());
        QVERIFY(w->isVisible());
        QCOMPARE(stepWindows().size(), 1);
    }
};

QTEST_MAIN(LinksTest)
#include "test_links.moc"
