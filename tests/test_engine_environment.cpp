// The real program never changes its environment once it has a second
// thread: the engine and the libraries it loads read the environment from
// threads of their own. The program runs with envwatch preloaded, which notes
// every change and whether other threads ran then, through its first page,
// a step change with the next window's page and its end by KAPAT.
#include "testing/bannerwatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class EngineEnvironmentTest : public QObject
{
    Q_OBJECT

    // Takes the banner's connections and never answers them: the pages stay
    // loading and their renderers up.
    QTcpServer m_silentProxy;
    QProcess m_xvfb;
    QString m_display;

    QString xdotool(const QStringList &args) const
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, m_display);
        tool.setProcessEnvironment(env);
        tool.start(u"xdotool"_s, args);
        tool.waitForFinished(10000);
        return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    }

    // The program's window of step, once it is shown; empty until then.
    QString window(const QString &step) const
    {
        return xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^ORVELA - .* - %1$"_s.arg(step)})
            .section(u'\n', -1);
    }

    void clickAt(const QString &window, int x, int y) const
    {
        xdotool({u"mousemove"_s, u"--window"_s, window, QString::number(x), QString::number(y),
                 u"click"_s, u"1"_s});
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(u"xdotool"_s).isEmpty(), "xdotool is needed");
        QVERIFY(m_silentProxy.listen(QHostAddress::LocalHost, 0));
        // An X server of the test's own: no other test sees the clicks.
        m_xvfb.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s,
                                 u"-dpi"_s, u"96"_s, u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
        QVERIFY2(m_xvfb.waitForStarted(), "Xvfb is needed (Debian package xvfb)");
        QTRY_VERIFY_WITH_TIMEOUT(m_xvfb.canReadLine(), 20000);
        m_display = u':' + QString::fromLatin1(m_xvfb.readLine()).trimmed();
    }

    void cleanupTestCase()
    {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(20000))
            m_xvfb.kill();
    }

    void noChangeOnceThreadsRun()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString record = tmp.filePath(u"environment"_s);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, m_display);
        env.insert(u"TMPDIR"_s, tmp.path());
        env.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s,
                   u"--proxy-server=http://127.0.0.1:%1"_s.arg(m_silentProxy.serverPort()));
        env.insert(u"LD_PRELOAD"_s, QStringLiteral(ORVELA_ENV_WATCH));
        env.insert(u"ORVELA_ENV_WATCH_FILE"_s, record);
        env.insert(u"ORVELA_ENV_WATCH_PROGRAM"_s, QFileInfo(QStringLiteral(ORVELA_PROGRAM)).fileName());
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ORVELA_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY2_WITH_TIMEOUT(BannerTesting::rendererProcesses() >= 1,
                                  program.readAllStandardError().constData(), 60000);

        // Option1, then ileri: f1ab with its own page.
        const QString f1 = window(u"f1"_s);
        QVERIFY(!f1.isEmpty());
        clickAt(f1, 127, 298);
        clickAt(f1, 534, 363);
        QString f1ab;
        QTRY_VERIFY_WITH_TIMEOUT(!(f1ab = window(u"f1ab"_s)).isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(BannerTesting::rendererProcesses() >= 1, 60000);
        clickAt(f1ab, 286, 361); // kapat
        QVERIFY2(program.waitForFinished(30000), "still running after kapat");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        // The watch saw the program's own set-up, before Qt; nothing after.
        QVERIFY2(contents(record + u".before"_s).contains("setenv HOME\n"),
                 contents(record + u".before"_s).constData());
        QCOMPARE(contents(record + u".after"_s), QByteArray());
    }
};

QTEST_GUILESS_MAIN(EngineEnvironmentTest)
#include "test_engine_environment.moc"
