// The real program, started as a user starts it.
#include "support/keytesting.h"

#include <QProcess>
#include <QTest>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

class ProgramTest : public QObject
{
    Q_OBJECT

    // The program's visible step window on the display, 0 while none.
    static WId findWindow(const QString &step)
    {
        QProcess search;
        search.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                    u"^ORVELA - .* - "_s + step + u'$'});
        search.waitForFinished(5000);
        const QList<QByteArray> ids = search.readAllStandardOutput().split('\n');
        for (const QByteArray &id : ids) {
            if (id.trimmed().isEmpty())
                continue;
            // Qt also names a small helper window after the title; take the step window.
            QProcess geometry;
            geometry.start(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, QString::fromLatin1(id.trimmed())});
            geometry.waitForFinished(5000);
            if (geometry.readAllStandardOutput().contains("WIDTH=592"))
                return WId(id.trimmed().toULongLong());
        }
        return 0;
    }

    static void clickAt(WId window, int x, int y)
    {
        QProcess::execute(u"xdotool"_s, {u"mousemove"_s, u"--window"_s, QString::number(window),
                                         QString::number(x), QString::number(y), u"click"_s, u"1"_s});
    }

    struct Run {
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        WId window = 0;
    };

    static Run start(const QString &program, const QStringList &args = {})
    {
        Run run;
        run.process->start(program, args);
        return run;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            QFAIL("xdotool is needed");
    }

    void endsAfterLastWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("kapat") << u"kapat"_s;
        QTest::newRow("window system") << u"window system"_s;
        QTest::newRow("kapat after a step") << u"step then kapat"_s;
    }

    void endsAfterLastWindow()
    {
        QFETCH(QString, how);
        Run run = start(QStringLiteral(ORVELA_PROGRAM), {u"--ignored"_s, u"argument"_s});
        QVERIFY(run.process->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT((run.window = findWindow(u"f1"_s)) != 0, 15000);
        QTest::qWait(200);

        if (how == u"window system") {
            KeyTesting::sendWindowSystemClose(run.window);
        } else {
            if (how == u"step then kapat") {
                clickAt(run.window, 127, 298); // Option1 "İğne yaprak"
                clickAt(run.window, 534, 363); // ileri
                QTRY_VERIFY_WITH_TIMEOUT((run.window = findWindow(u"f1ab"_s)) != 0, 10000);
                QCOMPARE(run.process->state(), QProcess::Running);
                QTest::qWait(200);
                clickAt(run.window, 286, 361); // kapat in the middle
            } else {
                clickAt(run.window, 54, 363); // kapat at the left
            }
        }
        QVERIFY2(run.process->waitForFinished(10000), run.process->readAllStandardError().constData());
        QCOMPARE(run.process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process->exitCode(), 0);
    }

    // A window that cannot be built is reported and ends the program.
    void ownFailureIsReported()
    {
        Run run = start(QStringLiteral(ORVELA_MISSING_PICTURE_PROGRAM));
        QVERIFY(run.process->waitForFinished(15000));
        QCOMPARE(run.process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process->exitCode(), 1);
        const QString err = QString::fromLocal8Bit(run.process->readAllStandardError());
        QVERIFY2(err.contains(u"orvela: cannot read "_s), qPrintable(err));
        QVERIFY2(err.contains(u"/nonexistent/orvela-assets/"_s), qPrintable(err));
    }
};

QTEST_MAIN(ProgramTest)
#include "test_program.moc"
