// Walks the key for many step changes and reports the memory of all the
// program's processes (this one and the engine's) as it goes.
//   bench_soak [changes] [inert]   (default 1000; "inert": no web engine,
//   to tell the program's own memory from the engine's)
#include "links/makersite.h"
#include "navigation/keynavigator.h"
#include "testing/bannerserver.h"
#include "testing/bannerwatch.h"
#include "testing/keydriving.h"
#include "testing/keytour.h"
#include "window/pictures.h"
#include "banner/enginestartup.h"
#include "links/linkler.h"
#include "banner/webbannerview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cstdio>

#include <malloc.h>

#include <unistd.h>

using namespace Orvela;
using namespace Qt::StringLiterals;

namespace {

struct Memory {
    qint64 ownKb = 0;    // this process, anonymous memory
    qint64 heapKb = 0;   // this process, heap in use
    qint64 engineKb = 0; // the engine's processes, anonymous memory
    int processes = 0;
    int renderers = 0;
    qint64 totalKb() const { return ownKb + engineKb; }
};

// Anonymous memory of a process: what it has allocated (heap, stacks,
// anonymous mappings). Library pages are left out: they count as private or
// shared depending on which other processes map the same library at the
// moment, which says nothing about what the program keeps.
qint64 allocatedKb(const QString &pid)
{
    QFile f(u"/proc/"_s + pid + u"/smaps_rollup"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("Anonymous:"))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').front().toLongLong();
    return 0;
}

QString parentOf(const QString &pid)
{
    return QString::fromLatin1(BannerTesting::processFields(pid.toLongLong()).value(1));
}

Memory measure()
{
    // Let the renderer of the page just left exit, and hand freed heap back,
    // so that what is counted is what is still in use.
    for (int i = 0; i < 200 && BannerTesting::rendererProcesses() > 1; ++i)
        QTest::qWait(10);
    QTest::qWait(300);
    malloc_trim(0);
    Memory m;
    const QString self = QString::number(getpid());
    m.ownKb = allocatedKb(self);
    const struct mallinfo2 heap = mallinfo2();
    m.heapKb = qint64((heap.uordblks + heap.hblkhd) / 1024);
    QSet<QString> family{self};
    const QStringList pids = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Descendants, in a few passes (the zygote's children come after it).
    for (int pass = 0; pass < 4; ++pass)
        for (const QString &pid : pids)
            if (!family.contains(pid) && pid.front().isDigit() && family.contains(parentOf(pid)))
                family.insert(pid);
    for (const QString &pid : family)
        if (pid != self) {
            m.engineKb += allocatedKb(pid);
            ++m.processes;
        }
    m.renderers = BannerTesting::rendererProcesses();
    return m;
}

void report(int changes, const Memory &m, qint64 ms)
{
    std::printf("%6d changes  %7lld ms  heap %7lld kB  own %7lld kB  engine %7lld kB (%d processes, %d renderers)  total %7lld kB\n",
                changes, ms, m.heapKb, m.ownKb, m.engineKb, m.processes, m.renderers, m.totalKb());
    std::fflush(stdout);
}

bool waitOnline(bool inert, int ms = 30000)
{
    if (inert)
        return true;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (auto *w = KeyTesting::onlyWindow(); w && BannerTesting::stripState(w) == BannerTesting::Strip::Online)
            return true;
        QTest::qWait(5);
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // As the program sets up the engine, before Qt.
    linkler::userEnvironment();
    Orvela::EngineStartup::prepare();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int changes = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const bool inert = argc > 2 && QByteArray(argv[2]) == "inert";

    const PictureLibrary pictures;
    WebBannerEngine engine(QStringList{QStringLiteral(ORVELA_BENCH_MODULE_DIR)});
    BannerServer server;
    const QByteArray path = Orvela::bannerPagePath.toUtf8();
    server.route(path, BannerServer::Reply::page(
                           "<!DOCTYPE html><html><body style='margin:0;background:#1490dc'>"
                           "<p>Reklam</p></body></html>"));
    WindowContext context;
    context.pictures = &pictures;
    if (!inert)
        context.bannerView = engine.factory();
    context.bannerAddress = server.url(path);
    KeyNavigator nav(context);
    nav.start();
    KeyTesting::settle();
    if (!waitOnline(inert)) {
        std::fprintf(stderr, "banner never came online\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    Memory first;
    Memory warm;
    int done = 0;
    report(0, first = measure(), 0);
    while (done < changes) {
        for (const QString &entry : KeyTour::fullRound()) {
            if (done == changes)
                break;
            KeyTour::act(KeyTesting::onlyWindow(), entry.section(u':', 0, 0));
            KeyTesting::settle();
            if (!KeyTesting::onlyWindow() || KeyTesting::onlyWindow()->stepId() != entry.section(u':', 1)) {
                std::fprintf(stderr, "lost the way at change %d\n", done);
                return 1;
            }
            ++done;
            // Every page is loaded before the next change: a user reads it.
            if (!waitOnline(inert)) {
                std::fprintf(stderr, "banner not online at change %d\n", done);
                return 1;
            }
            if (done % 100 == 0) {
                const Memory m = measure();
                if (done == 100)
                    warm = m;
                report(done, m, clock.elapsed());
            }
        }
    }
    const Memory last = measure();
    std::printf("growth from 100 to %d changes: %+.2f %% (%+lld kB); from the start: %+.2f %%\n", done,
                100.0 * double(last.totalKb() - warm.totalKb()) / double(warm.totalKb()),
                last.totalKb() - warm.totalKb(),
                100.0 * double(last.totalKb() - first.totalKb()) / double(first.totalKb()));
    std::printf("heap in use from 100 to %d changes: %+.2f %% (%+lld kB)\n", done,
                100.0 * double(last.heapKb - warm.heapKb) / double(warm.heapKb), last.heapKb - warm.heapKb);
    std::printf("requests for the banner page: %d\n", server.requestCount(path));
    return 0;
}
