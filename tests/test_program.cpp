// The real program, started as a user starts it.
#include "key/controlnames.h"
#include "orvela_config.h"
#include "support/keytesting.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

#include <unistd.h>

using namespace Qt::StringLiterals;

// Environment variables set for the program, or removed when empty.
using Environment = QList<std::pair<QString, QString>>;
Q_DECLARE_METATYPE(Environment)

class ProgramTest : public QObject
{
    Q_OBJECT

    // A window's place and size on the display, as X reports them.
    static QRect windowGeometry(WId window)
    {
        QProcess geometry;
        geometry.start(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, QString::number(window)});
        geometry.waitForFinished(5000);
        QHash<QString, int> values;
        for (const QByteArray &line : geometry.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> pair = line.trimmed().split('=');
            if (pair.size() == 2)
                values.insert(QString::fromLatin1(pair.at(0)), pair.at(1).toInt());
        }
        return {values.value(u"X"_s), values.value(u"Y"_s), values.value(u"WIDTH"_s),
                values.value(u"HEIGHT"_s)};
    }

    // The program's visible step window on the display, 0 while none.
    static WId findWindow(const QString &step)
    {
        QProcess search;
        search.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                    u"^ORVELA - .* - "_s + step + u'$'});
        search.waitForFinished(5000);
        const QList<QByteArray> ids = search.readAllStandardOutput().split('\n');
        // Qt also names a small helper window after the title; take the
        // largest window, the step window.
        WId found = 0;
        qint64 largest = 0;
        for (const QByteArray &id : ids) {
            if (id.trimmed().isEmpty())
                continue;
            const WId window = WId(id.trimmed().toULongLong());
            const QRect r = windowGeometry(window);
            if (qint64(r.width()) * r.height() > largest) {
                largest = qint64(r.width()) * r.height();
                found = window;
            }
        }
        return largest > 100 * 100 ? found : 0;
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

    static Run start(const QString &program, const QStringList &args = {},
                     const Environment &changes = {})
    {
        Run run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The banner's requests go to a closed port on this machine.
        env.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s, u"--proxy-server=http://127.0.0.1:9"_s);
        for (const auto &[name, value] : changes) {
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        }
        run.process->setProcessEnvironment(env);
        run.process->start(program, args);
        return run;
    }

    // What the screen shows of the window, below the banner strip.
    static QImage belowBanner(WId window)
    {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
        return shot.copy(0, 80, shot.width(), shot.height() - 80).convertToFormat(QImage::Format_RGB32);
    }

    [[nodiscard]] static bool endByWindowSystem(Run &run)
    {
        return KeyTesting::checked([&] {
            QVERIFY(KeyTesting::sendWindowSystemClose(run.window));
            QVERIFY2(run.process->waitForFinished(10000), run.process->readAllStandardError().constData());
            QCOMPARE(run.process->exitCode(), 0);
        });
    }

    // The first window of a run without options or session announcements.
    QImage m_plain;

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            QFAIL("xdotool is needed");
    }

    void endsAfterLastWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("kapat") << Orvela::ControlName::kapat.toString();
        QTest::newRow("window system") << u"window system"_s;
        QTest::newRow("kapat after a step") << u"step then kapat"_s;
    }

    void endsAfterLastWindow()
    {
        QFETCH(QString, how);
        Run run = start(QStringLiteral(ORVELA_PROGRAM), {u"--ignored"_s, u"argument"_s});
        QVERIFY(run.process->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT((run.window = findWindow(u"f1"_s)) != 0, 15000);

        if (how == u"window system") {
            QVERIFY(KeyTesting::sendWindowSystemClose(run.window));
        } else {
            if (how == u"step then kapat") {
                clickAt(run.window, 127, 298); // Option1 "İğne yaprak"
                clickAt(run.window, 534, 363); // ileri
                QTRY_VERIFY_WITH_TIMEOUT((run.window = findWindow(u"f1ab"_s)) != 0, 10000);
                QCOMPARE(run.process->state(), QProcess::Running);
                clickAt(run.window, 286, 361); // kapat in the middle
            } else {
                clickAt(run.window, 54, 363); // kapat at the left
            }
        }
        QVERIFY2(run.process->waitForFinished(10000), run.process->readAllStandardError().constData());
        QCOMPARE(run.process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process->exitCode(), 0);
    }

    // Qt's own options and a Wayland session change nothing: f1 opens on the
    // X display, centred on the screen's available area, at its size, left
    // to right and in its own style, as without them.
    void commandLineIsNotRead_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Environment>("changes");
        const QStringList qtOptions = {
            u"-reverse"_s, u"-qwindowgeometry"_s, u"300x200+0+0"_s, u"-geometry"_s,
            u"300x200+0+0"_s, u"-style"_s, u"windows"_s, u"-platform"_s, u"offscreen"_s,
            u"-display"_s, u":99"_s, u"-qwindowtitle"_s, u"başka"_s, u"-stylesheet"_s,
            u"/nonexistent.qss"_s};
        // XWayland beside a Wayland compositor (none listens on the socket).
        const Environment waylandSession = {{u"QT_QPA_PLATFORM"_s, QString()},
                                            {u"WAYLAND_DISPLAY"_s, u"orvela-test-none"_s},
                                            {u"XDG_SESSION_TYPE"_s, u"wayland"_s}};
        QTest::newRow("-reverse") << QStringList{u"-reverse"_s} << Environment{};
        QTest::newRow("-qwindowgeometry") << QStringList{u"-qwindowgeometry"_s, u"300x200+0+0"_s}
                                          << Environment{};
        QTest::newRow("-geometry") << QStringList{u"-geometry"_s, u"300x200+0+0"_s} << Environment{};
        QTest::newRow("-style") << QStringList{u"-style"_s, u"windows"_s} << Environment{};
        QTest::newRow("-platform") << QStringList{u"-platform"_s, u"offscreen"_s} << Environment{};
        QTest::newRow("-display") << QStringList{u"-display"_s, u":99"_s} << Environment{};
        QTest::newRow("-qwindowtitle") << QStringList{u"-qwindowtitle"_s, u"başka"_s} << Environment{};
        QTest::newRow("all of Qt's options") << qtOptions << Environment{};
        QTest::newRow("Wayland session") << QStringList{} << waylandSession;
        QTest::newRow("Qt's options in a Wayland session") << qtOptions << waylandSession;
    }

    void commandLineIsNotRead()
    {
        QFETCH(QStringList, args);
        QFETCH(Environment, changes);
        // The pointer away from every control, so nothing is drawn hovered.
        QProcess::execute(u"xdotool"_s, {u"mousemove"_s, u"0"_s, u"0"_s});
        if (m_plain.isNull()) {
            Run plain = start(QStringLiteral(ORVELA_PROGRAM));
            QTRY_VERIFY_WITH_TIMEOUT((plain.window = findWindow(u"f1"_s)) != 0, 15000);
            // Painted: more than one colour, and the same on two looks in a row.
            QImage last;
            QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                         const QImage now = belowBanner(plain.window);
                                         const bool painted = !now.isNull() && now == last
                                             && std::any_of(now.constBits(), now.constBits() + now.sizeInBytes(),
                                                            [&](uchar b) { return b != *now.constBits(); });
                                         last = now;
                                         return painted;
                                     }()),
                                     20000);
            m_plain = last;
            QVERIFY(endByWindowSystem(plain));
            QVERIFY(!m_plain.isNull());
        }

        Run run = start(QStringLiteral(ORVELA_PROGRAM), args, changes);
        QVERIFY(run.process->waitForStarted());
        QTRY_VERIFY2_WITH_TIMEOUT((run.window = findWindow(u"f1"_s)) != 0,
                                  run.process->readAllStandardError().constData(), 15000);
        const QRect placed = windowGeometry(run.window);
        QCOMPARE(placed.size(), QSize(592, 400));
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(qAbs(placed.center().x() - available.center().x()) <= 1
                     && qAbs(placed.center().y() - available.center().y()) <= 1,
                 qPrintable(u"%1,%2 %3x%4"_s.arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())));
        // Mirrored option buttons or another style would show here.
        QTRY_COMPARE_WITH_TIMEOUT(belowBanner(run.window), m_plain, 5000);
        QVERIFY(endByWindowSystem(run));
    }

    // --help and --version answer on standard output and end with 0, with
    // no display and without starting Qt's window system: Qt would report
    // loading its platform plugin (QT_DEBUG_PLUGINS) on standard error.
    void answersWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("answer");
        const QString help = u"Usage: orvela [--help | --version]\n"_s;
        const QString version = u"ORVELA %1 (package version %2)\n"_s.arg(
            QString::fromLatin1(Orvela::Config::displayVersion), QString::fromLatin1(Orvela::Config::version));
        QTest::newRow("--help") << QStringList{u"--help"_s} << help;
        QTest::newRow("-h") << QStringList{u"-h"_s} << help;
        QTest::newRow("--version") << QStringList{u"--version"_s} << version;
        QTest::newRow("-v") << QStringList{u"-v"_s} << version;
        QTest::newRow("after ignored arguments") << QStringList{u"-platform"_s, u"xcb"_s, u"-v"_s}
                                                 << version;
        QTest::newRow("the first of both") << QStringList{u"--version"_s, u"--help"_s} << version;
    }

    void answersWithoutDisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, answer);
        Run run = start(QStringLiteral(ORVELA_PROGRAM), args,
                        {{u"DISPLAY"_s, QString()}, {u"WAYLAND_DISPLAY"_s, QString()},
                         {u"QT_QPA_PLATFORM"_s, QString()}, {u"QT_DEBUG_PLUGINS"_s, u"1"_s}});
        QVERIFY(run.process->waitForFinished(15000));
        QCOMPARE(run.process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process->readAllStandardError(), QByteArray());
        QCOMPARE(run.process->exitCode(), 0);
        const QString out = QString::fromUtf8(run.process->readAllStandardOutput());
        QVERIFY2(out.startsWith(answer), qPrintable(out));
        if (answer.startsWith(u"Usage"_s)) {
            for (const QString &word : {u"-h, --help"_s, u"-v, --version"_s, u"Turkish"_s,
                                        u"advertising page"_s, u"orvela(1)"_s})
                QVERIFY2(out.contains(word), qPrintable(word));
        } else {
            QCOMPARE(out, answer);
        }
    }

    // With no display to reach, one line on standard error and status 1,
    // not Qt's abort.
    void noDisplayIsOneLine_data()
    {
        QTest::addColumn<Environment>("changes");
        QTest::addColumn<QString>("reason");
        // No X server listens on :219, no Wayland compositor on the socket.
        QTest::newRow("nothing announced")
            << Environment{{u"DISPLAY"_s, QString()}, {u"WAYLAND_DISPLAY"_s, QString()},
                           {u"XDG_SESSION_TYPE"_s, QString()}, {u"QT_QPA_PLATFORM"_s, QString()}}
            << u"DISPLAY is not set"_s;
        QTest::newRow("X server gone")
            << Environment{{u"DISPLAY"_s, u":219"_s}, {u"WAYLAND_DISPLAY"_s, QString()},
                           {u"XDG_SESSION_TYPE"_s, QString()}, {u"QT_QPA_PLATFORM"_s, QString()}}
            << u"cannot connect to the X server \":219\""_s;
        QTest::newRow("Wayland session, no compositor")
            << Environment{{u"DISPLAY"_s, QString()}, {u"WAYLAND_DISPLAY"_s, u"orvela-test-none"_s},
                           {u"XDG_SESSION_TYPE"_s, u"wayland"_s}, {u"QT_QPA_PLATFORM"_s, QString()}}
            << u"cannot connect to the Wayland compositor \"orvela-test-none\""_s;
        QTest::newRow("XWayland and Wayland, neither answers")
            << Environment{{u"DISPLAY"_s, u":219"_s}, {u"WAYLAND_DISPLAY"_s, u"orvela-test-none"_s},
                           {u"XDG_SESSION_TYPE"_s, u"wayland"_s}, {u"QT_QPA_PLATFORM"_s, QString()}}
            << u"cannot connect to the X server \":219\"; cannot connect to the Wayland compositor"_s;
        QTest::newRow("QT_QPA_PLATFORM=xcb")
            << Environment{{u"DISPLAY"_s, QString()}, {u"QT_QPA_PLATFORM"_s, u"xcb"_s}}
            << u"DISPLAY is not set"_s;
        QTest::newRow("QT_QPA_PLATFORM=wayland")
            << Environment{{u"WAYLAND_DISPLAY"_s, u"orvela-test-none"_s}, {u"QT_QPA_PLATFORM"_s, u"wayland"_s}}
            << u"cannot connect to the Wayland compositor \"orvela-test-none\""_s;
    }

    void noDisplayIsOneLine()
    {
        QFETCH(Environment, changes);
        QFETCH(QString, reason);
        Run run = start(QStringLiteral(ORVELA_PROGRAM), {}, changes);
        QVERIFY(run.process->waitForFinished(15000));
        QCOMPARE(run.process->exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromLocal8Bit(run.process->readAllStandardError());
        QCOMPARE(run.process->exitCode(), 1);
        QCOMPARE(run.process->readAllStandardOutput(), QByteArray());
        QVERIFY2(err.startsWith(u"orvela: no display to open a window on: "_s) && err.contains(reason)
                     && err.endsWith(u'\n') && err.count(u'\n') == 1,
                 qPrintable(err));
    }

    // A broken install says why the banner is off, in one line on standard
    // error; where the engine may not start, the program says nothing. Run
    // from a folder of its own, where the module is missing or broken.
    void brokenEngineIsReported_data()
    {
        QTest::addColumn<QByteArray>("module"); // the module's file; null: none
        QTest::addColumn<bool>("engineSwitch"); // QTWEBENGINE_DISABLE_SANDBOX
        QTest::addColumn<QString>("said");      // in the line; empty: nothing said
        // A build without the engine expects none: it says nothing either.
        const bool engine = Orvela::Config::withWebEngine;
        QTest::newRow("module missing") << QByteArray() << true
                                        << (engine ? u"not found in"_s : QString());
        QTest::newRow("module broken") << QByteArray("no module") << true
                                       << (engine ? u"cannot be loaded"_s : QString());
        if (geteuid() == 0)
            QTest::newRow("root without the engine's switch") << QByteArray() << false << QString();
    }

    void brokenEngineIsReported()
    {
        QFETCH(QByteArray, module);
        QFETCH(bool, engineSwitch);
        QFETCH(QString, said);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString program = folder.filePath(u"orvela"_s);
        QVERIFY(QFile::copy(QStringLiteral(ORVELA_PROGRAM), program));
        const QString moduleFile = folder.filePath(u"orvela_webbanner.so"_s);
        if (!module.isNull()) {
            QFile file(moduleFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(module);
        }

        Run run = start(program, {},
                        {{u"QTWEBENGINE_DISABLE_SANDBOX"_s, engineSwitch ? u"1"_s : QString()}});
        QVERIFY(run.process->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT((run.window = findWindow(u"f1"_s)) != 0, 15000);
        QByteArray err;
        if (!said.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT((err += run.process->readAllStandardError()).contains('\n'), 15000);
        else
            QTest::qWait(500); // past the first paint, when the engine would start
        QVERIFY(KeyTesting::sendWindowSystemClose(run.window));
        QVERIFY(run.process->waitForFinished(10000));
        QCOMPARE(run.process->exitCode(), 0);
        err += run.process->readAllStandardError();

        const QString text = QString::fromLocal8Bit(err);
        if (said.isEmpty()) {
            QVERIFY2(text.isEmpty(), qPrintable(text));
            return;
        }
        QCOMPARE(text.count(u'\n'), 1);
        QVERIFY2(text.endsWith(u'\n'), qPrintable(text));
        QVERIFY2(text.contains(said), qPrintable(text));
        // The line names the file, or the module and where it was looked for.
        if (module.isNull())
            QVERIFY2(text.contains(u"orvela_webbanner"_s) && text.contains(folder.path()), qPrintable(text));
        else
            QVERIFY2(text.contains(moduleFile), qPrintable(text));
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
