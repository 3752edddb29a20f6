// The real program ended by the session: SIGTERM, SIGINT and SIGHUP close its
// step window as KAPAT does, the engine's session and its private folder
// go, and the exit status is 0 (130 after SIGINT); a lost X connection
// leaves no private folder behind either.
#include "testing/bannerwatch.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

class SessionEndTest : public QObject
{
    Q_OBJECT

    // Takes the banner's connections and never answers them.
    QTcpServer m_silentProxy;

    // The program's private folders under the temporary folder it was given.
    static QStringList privateFolders(const QString &tmp)
    {
        return QDir(tmp).entryList({u"orvela-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    static QString xdotool(const QString &display, const QStringList &args)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, display);
        // Titles are read in UTF-8 whatever the machine's locale.
        env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        tool.setProcessEnvironment(env);
        tool.start(u"xdotool"_s, args);
        tool.waitForFinished(10000);
        return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    }

    // Starts the program on display with its temporary folder tmp (and the
    // locale LANG, or the POSIX locale where empty) and waits until its window
    // is shown and the engine runs its page.
    void startWithEngine(QProcess &program, const QString &display, const QString &tmp,
                         const QString &lang = u"C.UTF-8"_s)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, display);
        for (const QString &name : {u"LANG"_s, u"LC_ALL"_s, u"LC_CTYPE"_s, u"LC_MESSAGES"_s})
            env.remove(name);
        if (!lang.isEmpty())
            env.insert(u"LANG"_s, lang);
        env.insert(u"TMPDIR"_s, tmp);
        // The banner's requests go to a proxy on this machine that never
        // answers, so the page stays loading and its renderer stays up: a
        // page that fails has its renderer ended at once.
        env.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s,
                   u"--proxy-server=http://127.0.0.1:%1"_s.arg(m_silentProxy.serverPort()));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ORVELA_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY2_WITH_TIMEOUT(BannerTesting::rendererProcesses() >= 1,
                                  program.readAllStandardError().constData(), 60000);
        const QStringList folders = privateFolders(tmp);
        QCOMPARE(folders.size(), 1);
        QVERIFY(QDir(tmp).exists(folders.first() + u"/home"_s));
    }

    // An X server of the test's own, so that no other test sees the
    // program's windows; its display name, empty on failure.
    static QString startXServer(QProcess &xvfb)
    {
        xvfb.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s,
                               u"-dpi"_s, u"96"_s, u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
        if (!xvfb.waitForStarted())
            return {};
        for (int i = 0; i < 200 && !xvfb.canReadLine(); ++i)
            xvfb.waitForReadyRead(100);
        const QString number = QString::fromLatin1(xvfb.readLine()).trimmed();
        return number.isEmpty() ? QString() : u':' + number;
    }

    static void stopXServer(QProcess &xvfb)
    {
        xvfb.terminate();
        if (!xvfb.waitForFinished(20000)) {
            xvfb.kill();
            xvfb.waitForFinished();
        }
    }

    QProcess m_xvfb;
    QString m_display;

    static void expectNothingLeft(const QString &tmp)
    {
        QCOMPARE(privateFolders(tmp), QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(BannerTesting::engineProcesses(), 0, 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            QFAIL("xdotool is needed");
        if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty())
            QFAIL("Xvfb is needed (Debian package xvfb)");
        QVERIFY(m_silentProxy.listen(QHostAddress::LocalHost, 0));
        m_display = startXServer(m_xvfb);
        QVERIFY2(!m_display.isEmpty(), m_xvfb.readAllStandardError().constData());
    }

    void cleanupTestCase()
    {
        stopXServer(m_xvfb);
    }

    void signalEndsAsKapat_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("withMessage");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("lang");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false << 0 << u"C.UTF-8"_s;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false << 0 << u"C.UTF-8"_s;
        QTest::newRow("SIGINT") << int(SIGINT) << false << 130 << u"C.UTF-8"_s;
        QTest::newRow("SIGTERM with a message up") << int(SIGTERM) << true << 0 << u"C.UTF-8"_s;
        // The message's title as the window manager reads it (WM_NAME, which
        // xdotool looks up) is the same in the POSIX locale.
        QTest::newRow("SIGTERM with a message up, POSIX locale")
            << int(SIGTERM) << true << 0 << QString();
    }

    void signalEndsAsKapat()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, withMessage);
        QFETCH(int, status);
        QFETCH(QString, lang);
        const QString display = m_display;
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QProcess program;
        startWithEngine(program, display, tmp.path(), lang);
        if (QTest::currentTestFailed())
            return;
        const QString window = xdotool(display, {u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                                 u"^ORVELA - .* - f1$"_s})
                                   .section(u'\n', -1);
        QVERIFY(!window.isEmpty());
        if (withMessage) {
            // ileri with nothing chosen: "Lütfen birini seçiniz !", modal.
            xdotool(display, {u"mousemove"_s, u"--window"_s, window, u"534"_s, u"363"_s,
                              u"click"_s, u"1"_s});
            QTRY_VERIFY_WITH_TIMEOUT(!xdotool(display, {u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                                        u"^Seçim yapılmadı!$"_s})
                                          .isEmpty(),
                                     10000);
        }

        // Never 0, which would signal the whole process group.
        QVERIFY(program.state() == QProcess::Running && program.processId() > 0);
        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
        QVERIFY2(program.waitForFinished(30000), "still running after the signal");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        QCOMPARE(program.readAllStandardError(), QByteArray());
        expectNothingLeft(tmp.path());
    }

    // Qt's X platform ends the program with exit(1) when the X server goes;
    // the private folder goes with it.
    void lostDisplayLeavesNothing()
    {
        QProcess xvfb;
        const QString display = startXServer(xvfb);
        QVERIFY2(!display.isEmpty(), xvfb.readAllStandardError().constData());
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QProcess program;
        startWithEngine(program, display, tmp.path());
        if (QTest::currentTestFailed()) {
            stopXServer(xvfb);
            return;
        }
        stopXServer(xvfb);
        QVERIFY2(program.waitForFinished(30000), "still running without its X server");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        expectNothingLeft(tmp.path());
    }
};

QTEST_GUILESS_MAIN(SessionEndTest)
#include "test_session_end.moc"
