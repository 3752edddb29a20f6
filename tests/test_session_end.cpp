// The real program ended by the session: SIGTERM, SIGINT and SIGHUP close its
// step window as KAPAT does, the engine's session and its private folder
// go, and the exit status is 0 (130 after SIGINT); a lost X connection
// leaves no private folder behind either.
#include "testing/bannerwatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QThread>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class SessionEndTest : public QObject
{
    Q_OBJECT

    // Takes the banner's connections and never answers them.
    QTcpServer m_silentProxy;
    // A runtime folder Qt takes as it is (QTemporaryDir makes it 0700).
    QTemporaryDir m_runtime;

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

    // The environment of a run on display with the temporary folder tmp, in
    // the locale LANG (the POSIX locale where empty).
    QProcessEnvironment environment(const QString &display, const QString &tmp,
                                    const QString &lang = u"C.UTF-8"_s) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, display);
        for (const QString &name : {u"LANG"_s, u"LC_ALL"_s, u"LC_CTYPE"_s, u"LC_MESSAGES"_s})
            env.remove(name);
        if (!lang.isEmpty())
            env.insert(u"LANG"_s, lang);
        env.insert(u"TMPDIR"_s, tmp);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        // The banner's requests go to a proxy on this machine that never
        // answers, so the page stays loading and its renderer stays up: a
        // page that fails has its renderer ended at once.
        env.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s,
                   u"--proxy-server=http://127.0.0.1:%1"_s.arg(m_silentProxy.serverPort()));
        return env;
    }

    // Starts the program with env and waits until its window is shown and,
    // with the engine, the engine runs its page.
    static void start(QProcess &program, const QProcessEnvironment &env, bool withEngine = true)
    {
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ORVELA_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        if (withEngine)
            QTRY_VERIFY2_WITH_TIMEOUT(BannerTesting::rendererProcesses() >= 1,
                                      program.readAllStandardError().constData(), 60000);
        const QString display = env.value(u"DISPLAY"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!stepWindow(display, u"f1"_s).isEmpty(), 60000);
    }

    // Starts the program on display with its temporary folder tmp (and the
    // locale LANG, or the POSIX locale where empty) and waits until its window
    // is shown and the engine runs its page.
    void startWithEngine(QProcess &program, const QString &display, const QString &tmp,
                         const QString &lang = u"C.UTF-8"_s)
    {
        start(program, environment(display, tmp, lang));
        if (QTest::currentTestFailed())
            return;
        const QStringList folders = privateFolders(tmp);
        QCOMPARE(folders.size(), 1);
        QVERIFY(QDir(tmp).exists(folders.first() + u"/home"_s));
    }

    static QString stepWindow(const QString &display, const QString &step)
    {
        return xdotool(display, {u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                 u"^ORVELA - .* - %1$"_s.arg(step)})
            .section(u'\n', -1);
    }

    static void clickAt(const QString &display, const QString &window, int x, int y)
    {
        xdotool(display, {u"mousemove"_s, u"--window"_s, window, QString::number(x),
                          QString::number(y), u"click"_s, u"1"_s});
    }

    // Ends program as the session does and checks it ended quietly.
    static void terminate(QProcess &program)
    {
        QVERIFY(program.state() == QProcess::Running && program.processId() > 0);
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY2(program.waitForFinished(30000), "still running after the signal");
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }

    // A process's stat fields after its name (state first); empty once gone.
    static QList<QByteArray> statOf(qint64 pid)
    {
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return {};
        const QByteArray line = stat.readAll();
        return line.sliced(line.lastIndexOf(')') + 2).trimmed().split(' ');
    }

    // The processes started by pid, and theirs, each with its start time:
    // the engine's zygote and renderers and any helper of the program.
    static QMap<qint64, QByteArray> descendantsOf(qint64 pid)
    {
        QMap<qint64, QByteArray> found;
        QList<qint64> next{pid};
        while (!next.isEmpty()) {
            const QString tasks = u"/proc/%1/task"_s.arg(next.takeLast());
            for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile children(tasks + u'/' + task + u"/children"_s);
                if (!children.open(QIODevice::ReadOnly))
                    continue;
                for (const QByteArray &child : children.readAll().simplified().split(' '))
                    if (const QList<QByteArray> fields = statOf(child.toLongLong()); fields.size() > 19) {
                        found.insert(child.toLongLong(), fields.at(19));
                        next.append(child.toLongLong());
                    }
            }
        }
        return found;
    }

    // Those of processes that still run.
    static QList<qint64> running(const QMap<qint64, QByteArray> &processes)
    {
        QList<qint64> left;
        for (auto it = processes.cbegin(); it != processes.cend(); ++it)
            if (const QList<QByteArray> fields = statOf(it.key());
                fields.size() > 19 && fields.at(19) == it.value())
                left.append(it.key());
        return left;
    }

    static bool anyStopped(const QMap<qint64, QByteArray> &processes)
    {
        const QList<qint64> pids = processes.keys();
        return std::any_of(pids.cbegin(), pids.cend(), [](qint64 pid) {
            const QList<QByteArray> fields = statOf(pid);
            return !fields.isEmpty() && fields.first() == "T";
        });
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
        const QString window = stepWindow(display, u"f1"_s);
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

    // A kill -9 while a left window's page is ended: its renderer, stopped
    // until the next window has painted, is ended all the same.
    void killDuringStepChangeLeavesNothing_data()
    {
        QTest::addColumn<int>("delayMs"); // after the click; -1: once stopped
        for (int i = 1; i <= 12; ++i)
            QTest::addRow("once stopped #%d", i) << -1;
        for (const int delay : {0, 5, 10, 20})
            for (int i = 1; i <= 2; ++i)
                QTest::addRow("%d ms after the click #%d", delay, i) << delay;
    }

    void killDuringStepChangeLeavesNothing()
    {
        QFETCH(int, delayMs);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QProcess program;
        startWithEngine(program, m_display, tmp.path());
        if (QTest::currentTestFailed())
            return;
        const QString f1 = stepWindow(m_display, u"f1"_s);
        clickAt(m_display, f1, 127, 298); // the first answer
        const QMap<qint64, QByteArray> run = descendantsOf(program.processId());
        QVERIFY(!run.isEmpty());
        QVERIFY(!anyStopped(run));
        // ileri, watched while it is clicked: the stop lasts until the next
        // window has painted, a few milliseconds.
        QProcess click;
        QProcessEnvironment clickEnv = QProcessEnvironment::systemEnvironment();
        clickEnv.insert(u"DISPLAY"_s, m_display);
        click.setProcessEnvironment(clickEnv);
        click.start(u"xdotool"_s, {u"mousemove"_s, u"--window"_s, f1, u"534"_s, u"363"_s,
                                   u"click"_s, u"1"_s});
        QVERIFY(click.waitForStarted());
        QElapsedTimer since;
        since.start();
        while (delayMs < 0 && !anyStopped(run) && since.elapsed() < 20000)
            QThread::usleep(200);
        if (delayMs > 0)
            QThread::msleep(delayMs);
        // With any helper the stop may have started.
        QMap<qint64, QByteArray> all = descendantsOf(program.processId());
        all.insert(run);
        QCOMPARE(::kill(pid_t(program.processId()), SIGKILL), 0);
        QVERIFY(program.waitForFinished(30000));
        click.waitForFinished();
        QVERIFY2(delayMs >= 0 || since.elapsed() < 20000, "the renderer was never stopped");
        QTRY_COMPARE_WITH_TIMEOUT(running(all), QList<qint64>(), 20000);
    }

    // The private folders a killed program left are removed as the next
    // starts its engine; what may be another's, or in use, stays.
    void staleFoldersRemovedAtStart()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QProcess gone;
        gone.start(u"sleep"_s, {u"600"_s});
        QVERIFY(gone.waitForStarted());
        const QByteArray goneOwner = QByteArray::number(gone.processId()) + " 12345";
        gone.kill();
        QVERIFY(gone.waitForFinished());
        const QByteArray self = QByteArray::number(qint64(::getpid()));
        QFile ownStat(u"/proc/self/stat"_s);
        QVERIFY(ownStat.open(QIODevice::ReadOnly));
        const QByteArray line = ownStat.readAll();
        const QByteArray started = line.sliced(line.lastIndexOf(')') + 2).split(' ').at(19);
        auto plant = [&](const QString &name, const QByteArray &owner) {
            const QString path = tmp.filePath(name);
            QVERIFY(QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QVERIFY(QDir().mkdir(path + u"/home"_s));
            QFile note(path + u"/owner"_s);
            QVERIFY(note.open(QIODevice::WriteOnly));
            note.write(owner + '\n');
        };
        plant(u"orvela-gone"_s, goneOwner);
        plant(u"orvela-numbertaken"_s, self + " 1");
        plant(u"orvela-running"_s, self + ' ' + started);
        plant(u"linked-target"_s, goneOwner);
        QVERIFY(QFile::link(tmp.filePath(u"linked-target"_s), tmp.filePath(u"orvela-link"_s)));
        const bool root = ::geteuid() == 0;
        if (root) { // another user's, as that user's program left it
            plant(u"orvela-another"_s, goneOwner);
            for (const char *name : {"orvela-another", "orvela-another/home", "orvela-another/owner"})
                QCOMPARE(::chown(QFile::encodeName(tmp.filePath(QString::fromLatin1(name))), 65534,
                                 65534), 0);
        }
        QProcess program;
        start(program, environment(m_display, tmp.path()));
        if (QTest::currentTestFailed())
            return;
        QStringList left = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        QStringList expected{u"linked-target"_s, u"orvela-link"_s, u"orvela-running"_s};
        if (root)
            expected.append(u"orvela-another"_s);
        for (const QString &kept : expected)
            QVERIFY2(left.removeOne(kept), qPrintable(kept));
        QCOMPARE(left.size(), 1); // the program's own
        QVERIFY(QFile::exists(tmp.filePath(u"linked-target/owner"_s)));
        terminate(program);
    }

    // Where XDG_RUNTIME_DIR names no folder Qt can use, Qt's own runtime
    // folder goes with the program, engine or not.
    void unusableRuntimeFolderLeavesNothing_data()
    {
        QTest::addColumn<QString>("runtime"); // in the temporary folder
        QTest::addColumn<bool>("withEngine");
        for (const bool engine : {true, false}) {
            if (!engine && ::geteuid() != 0)
                break; // only root runs it without the engine
            const char *with = engine ? "engine" : "no engine";
            QTest::addRow("unset, %s", with) << QString() << engine;
            QTest::addRow("missing, %s", with) << u"missing"_s << engine;
            QTest::addRow("open to all, %s", with) << u"open"_s << engine;
        }
    }

    void unusableRuntimeFolderLeavesNothing()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, withEngine);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QProcessEnvironment env = environment(m_display, tmp.path());
        env.remove(u"XDG_RUNTIME_DIR"_s);
        if (!runtime.isEmpty())
            env.insert(u"XDG_RUNTIME_DIR"_s, tmp.filePath(runtime));
        if (runtime == u"open")
            QVERIFY(QDir().mkdir(tmp.filePath(runtime), QFile::Permissions(0x7777)));
        if (!withEngine)
            env.remove(u"QTWEBENGINE_DISABLE_SANDBOX"_s);
        QProcess program;
        start(program, env, withEngine);
        if (QTest::currentTestFailed())
            return;
        terminate(program);
        const QStringList planted = runtime == u"open" ? QStringList{runtime} : QStringList();
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 planted);
    }

    // A TMPDIR that names no folder: the private folder goes to /tmp, not
    // to the working folder (the root, or the home folder).
    void missingTemporaryFolderUsesTmp()
    {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString missing = work.filePath(u"missing"_s);
        const QStringList before = privateFolders(u"/tmp"_s);
        QProcess program;
        program.setWorkingDirectory(work.path());
        start(program, environment(m_display, missing));
        if (QTest::currentTestFailed())
            return;
        QStringList made = privateFolders(u"/tmp"_s);
        for (const QString &old : before)
            made.removeOne(old);
        QCOMPARE(made.size(), 1);
        QCOMPARE(privateFolders(work.path()), QStringList());
        terminate(program);
        QVERIFY(!QFileInfo::exists(u"/tmp/"_s + made.first()));
        QVERIFY(!QFileInfo::exists(missing));
    }
};

QTEST_GUILESS_MAIN(SessionEndTest)
#include "test_session_end.moc"
