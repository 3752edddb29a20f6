// Long use: hundreds of step changes by real clicks with the banner online
// against a loopback server; nothing of a left window may stay behind once
// the next window has painted.
#include "navigation/keynavigator.h"
#include "testing/bannerserver.h"
#include "support/bannertesting.h"
#include "support/keytesting.h"
#include "testing/keytour.h"
#include "window/pictures.h"
#include "banner/webbannerview.h"
#include "key/controlnames.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Orvela;
using namespace KeyTesting;
using namespace BannerTesting;
using namespace Qt::StringLiterals;

class SoakTest : public QObject
{
    Q_OBJECT

    // Every QObject of one step window, to see that all of them go.
    struct Tracked {
        QString step;
        QList<QPointer<QObject>> objects;
        int engineViews = 0;
        int alive() const
        {
            return int(std::count_if(objects.cbegin(), objects.cend(),
                                     [](const QPointer<QObject> &p) { return !p.isNull(); }));
        }
    };

    // Notes the first paint of a step window other than the one left.
    struct NextPaint : QObject {
        QPointer<QWidget> left;
        bool seen = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && watched->isWidgetType()) {
                QWidget *window = static_cast<QWidget *>(watched)->window();
                seen = seen || (qobject_cast<StepWindow *>(window) && window != left);
            }
            return false;
        }
    };

    static Tracked track(StepWindow *window)
    {
        Tracked t{window->stepId(), {window}};
        for (QObject *o : window->findChildren<QObject *>()) {
            t.objects.append(o);
            t.engineViews += o->inherits("QWebEngineView");
        }
        return t;
    }

private Q_SLOTS:
    void soak()
    {
        const PictureLibrary pictures;
        WebBannerEngine engine(QStringList{moduleDir()});
        BannerServer server;
        QVERIFY(server.isListening());
        const QByteArray path = bannerPath;
        server.route(path, BannerServer::Reply::page(
                               "<!DOCTYPE html><html><body style='margin:0;background:#1490dc'>"
                               "<p>Reklam</p></body></html>"));
        QCOMPARE(rendererProcesses(), 0);

        WindowContext context;
        context.pictures = &pictures;
        context.bannerView = engine.factory();
        context.bannerAddress = server.url(path);
        RunningKey key(context);
        QSignalSpy &finished = key.finished;
        QVERIFY(key.waitForRoot());

        QList<Tracked> left;
        Tracked current = track(onlyWindow());
        QTRY_COMPARE_WITH_TIMEOUT(stripState(onlyWindow()), Strip::Online, 30000);

        constexpr int changes = 300;
        QSet<QString> reached;
        int done = 0;
        while (done < changes) {
            for (const QString &entry : KeyTour::fullRound()) {
                if (done == changes)
                    break;
                const QString action = entry.section(u':', 0, 0);
                const QString expected = entry.section(u':', 1);
                // Everything in the window now, the engine's view included.
                current = track(onlyWindow());
                NextPaint paint;
                paint.left = onlyWindow();
                qApp->installEventFilter(&paint);
                KeyTour::act(onlyWindow(), action);
                settle();
                QCOMPARE(stepWindows().size(), 1);
                QCOMPARE(onlyWindow()->stepId(), expected);
                QCOMPARE(finished.count(), 0);
                ++done;
                reached.insert(expected);

                left.append(current);
                // What is left of the window just left is out of sight and in
                // no window; once the next window has painted, it is gone,
                // with everything in it.
                for (const QPointer<QObject> &object : std::as_const(left.back().objects)) {
                    if (auto *widget = qobject_cast<QWidget *>(object.data())) {
                        QVERIFY(!widget->isVisible());
                        QVERIFY(!qobject_cast<StepWindow *>(widget->window()));
                    }
                }
                QTRY_VERIFY(paint.seen);
                qApp->removeEventFilter(&paint);
                settle();
                QCOMPARE(left.back().alive(), 0);
                // Now and then let the banner come online before going on.
                if (done % 10 == 0)
                    QTRY_COMPARE_WITH_TIMEOUT(stripState(onlyWindow()), Strip::Online, 30000);
            }
        }
        QCOMPARE(reached.size(), 8);
        QVERIFY(server.requestCount(path) >= changes / 10);

        // Close: no window, no object of any step window, no renderer.
        left.append(track(onlyWindow()));
        click(control(onlyWindow(), ControlName::kapat));
        QTRY_COMPARE(finished.count(), 1);
        settle();
        QVERIFY(stepWindows().isEmpty());
        int alive = 0;
        int withEngineView = 0;
        for (const Tracked &t : left) {
            alive += t.alive();
            withEngineView += t.engineViews > 0;
        }
        QCOMPARE(alive, 0);
        QVERIFY(withEngineView > changes / 2); // the engine's views were counted too
        QTRY_COMPARE_WITH_TIMEOUT(rendererProcesses(), 0, 10000);
    }
};

ORVELA_BANNER_TEST_MAIN(SoakTest)
#include "test_soak.moc"
