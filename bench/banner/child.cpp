// One run of the key's windows: "bare" with the inert banner (a bare Qt
// window with the same controls), "web" with the engine's banner as the
// program has it. Prints its figures as "key value" lines.
//   bench_banner_child bare|web <start-ns> <steps> [pause-ms]
// With "flood" the page logs to the console in a tight loop once shown, and
// the program's own resident memory is printed at the first paint, when the
// page is shown, and its largest and last value over <steps> seconds.
//   bench_banner_child flood <start-ns> <seconds>
#include "key/controlnames.h"
#include "links/makersite.h"
#include "navigation/keynavigator.h"
#include "testing/bannerserver.h"
#include "testing/bannerwatch.h"
#include "window/pictures.h"
#include "window/stepwindow.h"
#include "banner/enginestartup.h"
#include "links/linkler.h"
#include "banner/webbannerview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

using namespace Orvela;
using namespace Qt::StringLiterals;

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Notes the moment a step window's first paint has gone to the screen: the
// window system's first expose of it is painted and flushed at once, so the
// moment is taken right after the window has handled that event.
class PaintWatch : public QObject
{
public:
    qint64 paintedAt = 0;
    QPointer<QWidget> painted;
    // When the offline picture of the window on screen last went away: its
    // page was shown.
    qint64 onlineAt = 0;

    // When a step window was last shown (its making done, its first expose
    // still to come).
    qint64 shownAt = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<StepWindow *>(watched))
            shownAt = nowNs();
        if (event->type() == QEvent::Hide && watched->objectName() == ControlName::offlineimg) {
            if (QWidget *window = static_cast<QWidget *>(watched)->window(); window && window->isVisible())
                onlineAt = nowNs();
            return false;
        }
        if (event->type() != QEvent::Expose || !watched->isWindowType())
            return false;
        StepWindow *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == watched)
                window = qobject_cast<StepWindow *>(w);
        if (!window || m_seen.contains(window) || !static_cast<QWindow *>(watched)->isExposed())
            return false;
        m_seen.append(window);
        watched->event(event);
        paintedAt = nowNs();
        painted = window;
        return true;
    }

private:
    QList<QPointer<QWidget>> m_seen;
};

StepWindow *current()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<StepWindow *>(w); s && s->isVisible())
            return s;
    return nullptr;
}

void chooseFirst(StepWindow *window)
{
    auto *option = qobject_cast<QAbstractButton *>(window->control(ControlName::Option1));
    QStyleOptionButton opt;
    opt.initFrom(option);
    const QRect circle = option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, option);
    QTest::mouseClick(option, Qt::LeftButton, {}, circle.center());
}

// Waits inside an event loop, as the program runs in one: its queued calls
// and deferred deletions come when they come there.
template<typename Pred>
bool waitFor(Pred pred, int ms = 30000)
{
    if (pred())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (pred())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, [&] { loop.exit(1); });
    poll.start(1);
    return loop.exec() == 0;
}

// Whether an OpenGL driver (Mesa's, with its LLVM) is mapped in this process.
bool glDriverLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray mapped = maps.readAll();
    for (const char *driver : {"libGLX_mesa", "libEGL_mesa", "_dri.so", "libgallium", "libLLVM"})
        if (mapped.contains(driver))
            return true;
    return false;
}

// This process's resident memory, in MiB.
double ownRssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

// The threads of this process.
int ownThreads()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return 0;
}

double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// What a window's making and end cost in the C library and the kernel,
// taken on the main thread as it is after the step changes: malloc and free
// of small blocks, in microseconds per thousand, and the unmapping of a
// window-sized block once touched (the end of a backing store), in
// microseconds.
double mallocProbeUs()
{
    QList<double> rounds;
    std::vector<void *> blocks(1000);
    unsigned seed = 1;
    for (int round = 0; round < 50; ++round) {
        const qint64 t0 = nowNs();
        for (void *&block : blocks) {
            seed = seed * 1103515245 + 12345;
            block = std::malloc(16 + (seed >> 16) % 2048);
        }
        for (void *block : blocks)
            std::free(block);
        rounds.append((nowNs() - t0) / 1e3);
    }
    return medianOf(rounds);
}

double unmapProbeUs()
{
    constexpr size_t size = 1280 * 1024; // a 640 x 512 window, 32 bits a pixel
    QList<double> rounds;
    for (int round = 0; round < 50; ++round) {
        void *block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            return 0;
        std::memset(block, 1, size);
        const qint64 t0 = nowNs();
        ::munmap(block, size);
        rounds.append((nowNs() - t0) / 1e3);
    }
    return medianOf(rounds);
}

void print(const char *key, double value)
{
    std::printf("%s %.3f\n", key, value);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    const qint64 started = argc > 2 ? QByteArray(argv[2]).toLongLong() : nowNs();
    const bool flood = argc > 1 && QByteArray(argv[1]) == "flood";
    const bool web = argc > 1 && (QByteArray(argv[1]) == "web" || flood);
    const int steps = argc > 3 ? QByteArray(argv[3]).toInt() : 20;
    // How long the user waits on a window once it is settled, in ms.
    const int pause = argc > 4 ? QByteArray(argv[4]).toInt() : 0;

    // As the program sets up the engine, before Qt.
    linkler::userEnvironment();
    Orvela::EngineStartup::prepare();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    PaintWatch watch;
    app.installEventFilter(&watch);

    const PictureLibrary pictures;
    BannerServer server;
    const QByteArray path = bannerPagePath.toUtf8();
    server.route(path,
                 BannerServer::Reply::page(
                     flood ? QByteArray("<html><body style='margin:0;background:#1490dc'>Reklam<script>"
                                        "onload = () => setTimeout(() => { for (let n = 0; ; ++n)"
                                        " console.log('reklam ' + n); }, 200);</script></body></html>")
                           : QByteArray("<html><body style='margin:0;background:#1490dc'>"
                                        "Reklam</body></html>")));
    WindowContext context;
    context.pictures = &pictures;
    context.bannerAddress = server.url(path);
    WebBannerEngine engine(QStringList{QStringLiteral(ORVELA_BENCH_MODULE_DIR)});
    if (web)
        context.bannerView = engine.factory();

    KeyNavigator navigator(context);
    navigator.start();
    if (!waitFor([&] { return watch.painted != nullptr; }))
        return 1;
    print("first_paint_ms", (watch.paintedAt - started) / 1e6);
    const double rssAtPaint = ownRssMiB();

    auto online = [](StepWindow *w) {
        return w && !w->control(ControlName::offlineimg)->isVisible();
    };
    auto settled = [&] {
        // web: the banner has loaded; bare: the window is up.
        StepWindow *w = current();
        return w && watch.painted == w && (!web || online(w));
    };
    if (!waitFor(settled))
        return 2;
    const double untilBanner = ((web ? watch.onlineAt : nowNs()) - started) / 1e6;
    if (web) {
        print("banner_online_ms", untilBanner);
        print("gl_driver_loaded", glDriverLoaded());
    }
    if (flood) {
        const double rssOnline = ownRssMiB();
        double most = rssOnline;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < steps * 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            most = std::max(most, ownRssMiB());
        }
        print("rss_first_paint_mib", rssAtPaint);
        print("rss_page_shown_mib", rssOnline);
        print("rss_largest_mib", most);
        print("rss_last_mib", ownRssMiB());
        print("strip_offline", current() && current()->control(ControlName::offlineimg)->isVisible());
        return 0;
    }

    // Next to f1ab and Back to f1, each timed from the click to the new
    // window's first paint, and to its page shown.
    QList<double> next, back, later, leaving, making, exposing;
    for (int i = 0; i < steps; ++i) {
        for (bool forward : {true, false}) {
            if (pause > 0) {
                QElapsedTimer waited;
                waited.start();
                waitFor([&] { return waited.elapsed() >= pause; });
            }
            StepWindow *before = current();
            if (forward)
                chooseFirst(before);
            QWidget *button = before->control(forward ? ControlName::ileri : ControlName::geri);
            qint64 goneAt = 0;
            QObject::connect(before, &QObject::destroyed, [&goneAt] { goneAt = nowNs(); });
            const qint64 t0 = nowNs();
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            if (!waitFor([&] { return watch.painted && watch.painted != before; }))
                return 3;
            (forward ? next : back).append((watch.paintedAt - t0) / 1e6);
            // The step's parts: to the window left gone, to the next one
            // made and shown, to its first expose painted.
            leaving.append((goneAt - t0) / 1e6);
            making.append((watch.shownAt - goneAt) / 1e6);
            exposing.append((watch.paintedAt - watch.shownAt) / 1e6);
            if (!waitFor(settled))
                return 4;
            if (web)
                later.append((watch.onlineAt - t0) / 1e6);
        }
    }
    std::sort(next.begin(), next.end());
    std::sort(back.begin(), back.end());
    std::sort(later.begin(), later.end());
    if (!next.isEmpty()) {
        print("next_median_ms", next.at(next.size() / 2));
        print("back_median_ms", back.at(back.size() / 2));
    }
    if (!later.isEmpty())
        print("later_page_median_ms", later.at(later.size() / 2));
    print("step_changes", next.size() + back.size());
    print("leave_median_ms", medianOf(leaving));
    print("make_median_ms", medianOf(making));
    print("expose_median_ms", medianOf(exposing));
    print("threads", ownThreads());
    print("malloc_probe_us", mallocProbeUs());
    print("unmap_probe_us", unmapProbeUs());
    print("renderers", BannerTesting::rendererProcesses());
    return 0;
}
