// The CPU and network of a banner page, against the engine's bounds on
// them (shownPageBounds, hiddenPageBounds), in the key's first window.
//   bench_banner_cpu normal [seconds=600] [module folder]
//     a normal animated advert (HeavyPages::normalAdvert) for that long:
//     the renderer's CPU in the busiest 30 s and 10 min, in all, the bytes
//     the engine's network thread read, the program's own CPU, and whether
//     the strip stayed online;
//   bench_banner_cpu heavy [module folder]
//     each heavy page in a fresh process of its own: from the page at work
//     to its renderer ended and the strip offline.
#include "links/makersite.h"
#include "navigation/keynavigator.h"
#include "testing/bannerserver.h"
#include "testing/bannerwatch.h"
#include "testing/heavypages.h"
#include "testing/keydriving.h"
#include "window/pictures.h"
#include "window/stepwindow.h"
#include "banner/enginestartup.h"
#include "banner/webbannermodule.h"
#include "banner/webbannerview.h"
#include "links/linkler.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <deque>

#include <unistd.h>

using namespace Orvela;
using namespace Qt::StringLiterals;

namespace {

struct Heavy {
    const char *name;
    int workers;
    bool hidden;  // behind the offline picture, by a failing frame
    bool network; // reads /stream without end
};

const Heavy heavies[] = {
    {"1 busy worker", 1, false, false},
    {"4 busy workers", 4, false, false},
    {"32 busy workers", 32, false, false},
    {"2 busy workers, offline", 2, true, false},
    {"network without end", 0, false, true},
};

qint64 cpuMsOf(const QString &statPath)
{
    QFile file(statPath);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13 || fields.at(0) == "Z")
        return -1;
    return (fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000 / ::sysconf(_SC_CLK_TCK);
}

// rchar of this process's thread named NetworkService.
qint64 networkBytes()
{
    for (const QString &task : QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(u"/proc/self/task/%1/comm"_s.arg(task));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll() != "NetworkService\n")
            continue;
        QFile io(u"/proc/self/task/%1/io"_s.arg(task));
        if (io.open(QIODevice::ReadOnly))
            return io.readLine().mid(6).trimmed().toLongLong();
    }
    return 0;
}

struct Sample {
    qint64 atMs;
    qint64 rendererMs;
};

// The most renderer CPU over any windowMs of samples.
qint64 busiest(const std::deque<Sample> &samples, qint64 windowMs)
{
    qint64 most = 0;
    size_t first = 0;
    for (size_t last = 0; last < samples.size(); ++last) {
        while (samples[last].atMs - samples[first].atMs > windowMs)
            ++first;
        most = std::max(most, samples[last].rendererMs - samples[first].rendererMs);
    }
    return most;
}

void print(const char *key, double value)
{
    std::printf("%s %.1f\n", key, value);
    std::fflush(stdout);
}

// One run of the first window with the normal advert, or the heavy page
// kind; samples every 250 ms until seconds have passed, or a heavy page's
// renderer is gone and its strip offline.
int run(const QByteArray &kind, int seconds, const QString &moduleDir)
{
    const PictureLibrary pictures;
    BannerServer server;
    BannerServer adServer(QHostAddress(u"127.0.0.2"_s));
    HeavyPages::serve(server);
    HeavyPages::serve(adServer);
    const QByteArray path = Orvela::bannerPagePath.toUtf8();
    const Heavy *heavy = nullptr;
    for (const Heavy &h : heavies)
        if (kind == h.name)
            heavy = &h;
    if (!heavy) {
        server.route(path, BannerServer::Reply::page(HeavyPages::normalAdvert(adServer.origin())));
    } else {
        QByteArray script = heavy->network ? HeavyPages::fetchWithoutEnd() : HeavyPages::busyWorkers(heavy->workers);
        if (heavy->hidden)
            script += HeavyPages::failingFrame(BannerServer::refusingUrl("/").toEncoded());
        server.route(path, BannerServer::Reply::page(HeavyPages::page(script)));
    }

    WebBannerEngine engine(QStringList{moduleDir});
    KeyNavigator navigator(BannerTesting::bannerContext(pictures, engine, server.url(path)));
    navigator.start();
    auto strip = [] {
        StepWindow *w = KeyTesting::onlyWindow();
        return w ? BannerTesting::stripState(w) : BannerTesting::Strip::Unknown;
    };
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && server.requestCount("/report") == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (server.requestCount("/report") == 0)
        return 3;
    const qint64 pid = BannerTesting::pageOf(KeyTesting::onlyWindow())->property("renderProcessPid").toLongLong();
    const QString rendererStat = u"/proc/%1/stat"_s.arg(pid);
    const qint64 bytesBefore = networkBytes();
    const qint64 ownBefore = cpuMsOf(u"/proc/self/stat"_s);
    const qint64 armedAt = clock.elapsed();
    std::deque<Sample> samples;
    qint64 offlineAt = -1, endedAt = -1, lastCpu = 0, bytes = 0;
    int wentOffline = 0, ticks = 0;
    BannerTesting::Strip before = strip();
    // A timer, not a spinning loop, so that the program's own CPU is what
    // the program takes: strip state every tick, a sample every 250 ms.
    QEventLoop loop;
    QTimer tick;
    const int tickMs = heavy ? 25 : 250;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const BannerTesting::Strip now = strip();
        if (now == BannerTesting::Strip::Offline && before != now) {
            ++wentOffline;
            offlineAt = clock.elapsed();
        }
        before = now;
        if (++ticks % (250 / tickMs) == 0) {
            const qint64 cpu = cpuMsOf(rendererStat);
            if (cpu < 0 && endedAt < 0)
                endedAt = clock.elapsed();
            if (cpu >= 0) {
                lastCpu = cpu;
                bytes = networkBytes() - bytesBefore;
                samples.push_back({clock.elapsed(), cpu});
            }
        }
        if (clock.elapsed() - armedAt >= seconds * 1000LL || (heavy && endedAt >= 0 && offlineAt >= 0))
            loop.quit();
    });
    tick.start(tickMs);
    loop.exec();
    print("renderer_busiest_30s_ms", busiest(samples, 30000));
    print("renderer_busiest_600s_ms", busiest(samples, 600000));
    print("renderer_total_ms", samples.empty() ? 0 : lastCpu - samples.front().rendererMs);
    print("network_bytes", bytes);
    print("program_ms", cpuMsOf(u"/proc/self/stat"_s) - ownBefore);
    print("seconds", (clock.elapsed() - armedAt) / 1000.0);
    print("went_offline", wentOffline);
    print("offline_after_armed_ms", offlineAt < 0 ? -1 : offlineAt - armedAt);
    print("ended_after_armed_ms", endedAt < 0 ? -1 : endedAt - armedAt);
    print("stream_sent_bytes", server.bytesSent("/stream"));
    return 0;
}

QHash<QByteArray, double> figures(const QByteArray &output)
{
    QHash<QByteArray, double> values;
    for (const QByteArray &line : output.split('\n'))
        if (const qsizetype space = line.lastIndexOf(' '); space > 0)
            values.insert(line.left(space), line.mid(space + 1).toDouble());
    return values;
}

int heavyRuns(const QString &moduleDir)
{
    std::printf("%-26s %10s %10s %10s %12s %12s\n", "page", "offline_ms", "ended_ms", "cpu_ms", "counted_kib",
                "sent_kib");
    for (const Heavy &heavy : heavies) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {u"one"_s, QString::fromLatin1(heavy.name), u"120"_s, moduleDir});
        child.waitForFinished(180000);
        const auto f = figures(child.readAllStandardOutput());
        std::printf("%-26s %10.0f %10.0f %10.0f %12.0f %12.0f\n", heavy.name, f.value("offline_after_armed_ms", -2),
                    f.value("ended_after_armed_ms", -2), f.value("renderer_total_ms", -2),
                    f.value("network_bytes", -2) / 1024, f.value("stream_sent_bytes", -2) / 1024);
        std::fflush(stdout);
    }
    std::printf("ms from the page at work (its report) to the strip offline and to its renderer gone;\n"
                "cpu_ms: the renderer's CPU meanwhile; counted: what the network thread read; sent: what\n"
                "the server wrote of /stream\n");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray mode = argc > 1 ? argv[1] : "normal";
    // As the program sets up the engine, before Qt.
    linkler::userEnvironment();
    Orvela::EngineStartup::prepare();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const auto moduleAt = [&](int i) {
        return argc > i ? QString::fromLocal8Bit(argv[i]) : QStringLiteral(ORVELA_BENCH_MODULE_DIR);
    };
    int status = 2;
    if (mode == "normal")
        status = run("normal", argc > 2 ? QByteArray(argv[2]).toInt() : 600, moduleAt(3));
    else if (mode == "heavy")
        status = heavyRuns(moduleAt(2));
    else if (mode == "one" && argc > 3)
        status = run(argv[2], QByteArray(argv[3]).toInt(), moduleAt(4));
    KeyTesting::settle();
    return status;
}
