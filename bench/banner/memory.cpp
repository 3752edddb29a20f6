// One run of the key's first window with a banner page that allocates one
// kind of memory without end, once it is shown. Samples every 20 ms, in a
// thread of its own, the memory of the program and of every process below it
// (the engine's zygotes and renderers), and prints the largest values, when
// the strip went offline, and how long after the largest renderer first
// passed the engine's bound that was. A watchdog in the same thread ends
// every engine process once all of them together pass 3 GiB, so that a run
// without a working bound cannot take the machine. Then one step change to a
// page that allocates nothing, and the program's memory once it is shown:
// the first window's view and its profile are gone then.
//   bench_banner_memory <kind> <seconds> <module folder>
// kind: "none" (a page that allocates nothing) or the index of a kind of
// AllocatingPages::kinds(); prints its name first.
#include "links/makersite.h"
#include "navigation/keynavigator.h"
#include "testing/allocatingpages.h"
#include "testing/bannerserver.h"
#include "testing/bannerwatch.h"
#include "testing/keydriving.h"
#include "window/pictures.h"
#include "window/stepwindow.h"
#include "banner/enginestartup.h"
#include "links/linkler.h"
#include "banner/webbannermodule.h"
#include "banner/webbannerview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <signal.h>
#include <unistd.h>

using namespace Orvela;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 watchdogKiB = 3LL * 1024 * 1024;

struct Memory {
    qint64 resident = 0; // VmRSS
    qint64 charged = 0;  // RssAnon + RssShmem: what the engine's bound counts
};

Memory memoryOf(const QByteArray &status)
{
    Memory m;
    for (const QByteArray &line : status.split('\n')) {
        const qint64 kib = line.mid(line.indexOf(':') + 1).trimmed().split(' ').front().toLongLong();
        if (line.startsWith("VmRSS:"))
            m.resident = kib;
        else if (line.startsWith("RssAnon:") || line.startsWith("RssShmem:"))
            m.charged += kib;
    }
    return m;
}

struct Sample {
    qint64 tree = 0;     // VmRSS of this process and all below it
    qint64 own = 0;      // VmRSS of this process
    qint64 renderer = 0; // the largest charged memory of a process below it
    QList<qint64> below;
};

Sample sample()
{
    QHash<qint64, qint64> parentOf;
    QHash<qint64, Memory> memory;
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile file(u"/proc/%1/status"_s.arg(entry));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray status = file.readAll();
        const qsizetype at = status.indexOf("\nPPid:");
        parentOf.insert(pid, status.mid(at + 6, status.indexOf('\n', at + 1) - at - 6).trimmed().toLongLong());
        memory.insert(pid, memoryOf(status));
    }
    const qint64 self = getpid();
    static const QString selfExe = QFile::symLinkTarget(u"/proc/self/exe"_s);
    Sample s;
    s.own = memory.value(self).resident;
    s.tree = s.own;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        qint64 p = it.key();
        for (int depth = 0; p > 1 && p != self && depth < 64; ++depth)
            p = parentOf.value(p, 0);
        if (p != self || it.key() == self)
            continue;
        // The program's own forks (the watcher of stopped renderers) share
        // its pages until they write: counted once, in the program.
        if (QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(it.key())) == selfExe)
            continue;
        s.tree += memory.value(it.key()).resident;
        s.renderer = std::max(s.renderer, memory.value(it.key()).charged);
        s.below.append(it.key());
    }
    return s;
}

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void print(const char *key, double value)
{
    std::printf("%s %.1f\n", key, value);
    std::fflush(stdout);
}

// With a page that allocates nothing at path, one step change from the
// first window to the next, whose page is shown: the first window's view
// and its profile are released then. The program's VmRSS 3 s later, KiB.
qint64 stepToQuietPage(BannerServer &server, const QByteArray &path)
{
    server.route(path, BannerServer::Reply::page(AllocatingPages::page(QByteArray())));
    StepWindow *first = KeyTesting::onlyWindow();
    if (!first)
        return 0;
    KeyTesting::chooseOption(first, 1);
    KeyTesting::click(KeyTesting::control(first, ControlName::ileri));
    QElapsedTimer clock;
    clock.start();
    const auto shown = [&] {
        StepWindow *w = KeyTesting::onlyWindow();
        return w && w != first && BannerTesting::stripState(w) == BannerTesting::Strip::Online;
    };
    while (clock.elapsed() < 30000 && !shown())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    clock.restart();
    while (clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return shown() ? sample().own : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    if (QByteArray(argv[1]) != "none" && QByteArray(argv[1]).toInt() >= AllocatingPages::kinds().size())
        return 5;
    const QByteArray kind = argv[1];
    const int seconds = QByteArray(argv[2]).toInt();
    const QString moduleDir = QString::fromLocal8Bit(argv[3]);
    // As the program sets up the engine, before Qt.
    linkler::userEnvironment();
    Orvela::EngineStartup::prepare();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    std::atomic<qint64> peakTree{0}, peakOwn{0}, peakRenderer{0}, crossedAt{0};
    std::atomic<bool> watchdog{false}, stop{false};
    std::thread sampler([&] {
        while (!stop) {
            const Sample s = sample();
            peakTree = std::max(peakTree.load(), s.tree);
            peakOwn = std::max(peakOwn.load(), s.own);
            peakRenderer = std::max(peakRenderer.load(), s.renderer);
            if (s.renderer > qint64(Orvela::rendererMemoryMiB) * 1024 && !crossedAt)
                crossedAt = nowMs();
            if (s.tree > watchdogKiB) {
                watchdog = true;
                for (qint64 pid : s.below)
                    ::kill(pid_t(pid), SIGKILL);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    const PictureLibrary pictures;
    BannerServer server;
    BannerServer adServer(QHostAddress(u"127.0.0.2"_s));
    const QByteArray path = Orvela::bannerPagePath.toUtf8();
    if (kind == "none") {
        server.route(path, BannerServer::Reply::page(AllocatingPages::page({})));
    } else {
        const AllocatingPages::Kind &k = AllocatingPages::kinds().at(kind.toInt());
        std::printf("name %s\n", QByteArray(k.name).replace(' ', '-').constData());
        if (k.inAdFrame) {
            adServer.route("/ad", BannerServer::Reply::page(AllocatingPages::pageOf(k)));
            server.route(path, BannerServer::Reply::page(
                "<!DOCTYPE html><html><body style='margin:0;background:#1490dc'><iframe src='"
                + adServer.origin() + "/ad' style='border:0;width:472px;height:64px'></iframe></body></html>"));
        } else {
            server.route(path, BannerServer::Reply::page(AllocatingPages::pageOf(k)));
        }
        BannerServer::Reply worker = BannerServer::Reply::page(AllocatingPages::workerScript(k));
        worker.contentType = "text/javascript";
        server.route(AllocatingPages::workerPath, worker);
    }
    server.route("/report", BannerServer::Reply::page("ok"));
    BannerServer::Reply picture = BannerServer::Reply::page(AllocatingPages::bigPicture());
    picture.contentType = "image/png";
    server.route("/big.png", picture);

    qint64 shownAt = 0, offlineAt = 0, ownAfterStep = 0;
    int renderersAtPeak = 0;
    {
        WebBannerEngine engine(QStringList{moduleDir});
        KeyNavigator navigator(BannerTesting::bannerContext(pictures, engine, server.url(path)));
        navigator.start();
        QElapsedTimer clock;
        clock.start();
        auto strip = [] {
            StepWindow *w = KeyTesting::onlyWindow();
            return w ? BannerTesting::stripState(w) : BannerTesting::Strip::Unknown;
        };
        while (clock.elapsed() < 30000 && strip() != BannerTesting::Strip::Online)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (strip() == BannerTesting::Strip::Online)
            shownAt = nowMs();
        while (shownAt && nowMs() - shownAt < seconds * 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            renderersAtPeak = std::max(renderersAtPeak, BannerTesting::rendererProcesses());
            if (!offlineAt && strip() == BannerTesting::Strip::Offline)
                offlineAt = nowMs();
        }
        if (shownAt)
            ownAfterStep = stepToQuietPage(server, path);
    }
    KeyTesting::settle();
    stop = true;
    sampler.join();
    if (!shownAt)
        return 3;

    print("peak_renderer_mib", peakRenderer / 1024.0);
    print("peak_all_processes_mib", peakTree / 1024.0);
    print("peak_program_mib", peakOwn / 1024.0);
    print("program_after_step_mib", ownAfterStep / 1024.0);
    print("renderers", renderersAtPeak);
    print("offline_after_shown_ms", offlineAt ? double(offlineAt - shownAt) : -1);
    print("offline_after_bound_ms", offlineAt && crossedAt ? double(offlineAt - crossedAt) : -1);
    print("watchdog", watchdog ? 1 : 0);
    return 0;
}
