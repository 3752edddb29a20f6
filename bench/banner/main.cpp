// Runs the key's windows with the engine's banner and with a bare banner side
// by side, in alternation, each run in a fresh process, and prints the
// figures: first paint of f1, Next and Back to the next window painted, peak
// memory of all processes of a run, and renderer processes after the step
// changes. Given the child of another build (the one before a change), runs
// its web banner too, in the same alternation, as a third column ("-" for
// none). With a pause, each window is left alone that long before its click.
//   bench_banner [runs=7] [steps=20] [long-steps=100] [before-child|-] [pause-ms=0]
// With "memory": one run for each kind of memory a page can take without
// end, with the engine module of this build or of the folder given ("-":
// this build's), and alternately with an earlier build's module folder.
//   bench_banner memory [seconds=20] [module folder|-] [earlier module folder]
#include "banner/webbannermodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Resident memory of pid and all its descendants, in KiB.
qint64 treeRssKiB(qint64 root)
{
    QHash<qint64, qint64> parentOf, rss;
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile status(u"/proc/%1/status"_s.arg(entry));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:"))
                parentOf.insert(pid, line.mid(5).trimmed().toLongLong());
            else if (line.startsWith("VmRSS:"))
                rss.insert(pid, line.mid(6).trimmed().split(' ').front().toLongLong());
        }
    }
    qint64 total = 0;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        qint64 p = it.key();
        for (int depth = 0; p > 1 && p != root && depth < 64; ++depth)
            p = parentOf.value(p, 0);
        if (p == root)
            total += rss.value(it.key());
    }
    return total;
}

// Engine processes anywhere on the machine; those of a finished run may
// linger for a moment after it.
int engineProcessCount()
{
    int count = 0;
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline(u"/proc/%1/cmdline"_s.arg(entry));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("QtWebEngineProcess"))
            ++count;
    }
    return count;
}

struct Run {
    QByteArray name;
    int exitCode = 0;
    QHash<QByteArray, double> figures;
    qint64 peakKiB = 0;
};

Run runChild(const QString &program, const QStringList &args, int quietCount)
{
    Run run;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList fullArgs = args;
    // The start is taken just before the process is made.
    if (!fullArgs.isEmpty() && fullArgs.size() >= 2 && fullArgs[1] == u"now")
        fullArgs[1] = QString::number(nowNs());
    process.start(program, fullArgs);
    if (!process.waitForStarted())
        return run;
    while (process.state() != QProcess::NotRunning) {
        run.peakKiB = std::max(run.peakKiB, treeRssKiB(process.processId()));
        process.waitForFinished(20);
    }
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2 && parts[0] == "name")
            run.name = parts[1];
        else if (parts.size() == 2)
            run.figures.insert(parts[0], parts[1].toDouble());
    }
    run.exitCode = process.exitCode();
    if (process.exitCode() != 0)
        std::fprintf(stderr, "%s exited with %d\n", qPrintable(program), process.exitCode());
    // The next run starts on a quiet machine.
    QElapsedTimer quiet;
    quiet.start();
    while (engineProcessCount() > quietCount && quiet.elapsed() < 10000)
        QThread::msleep(20);
    QThread::msleep(100);
    return run;
}

int memoryLegend()
{
    std::printf("MiB: renderer: the largest RssAnon + RssShmem of one engine process; all: VmRSS of the\n"
                "program and every process below it; program: its own VmRSS, the largest; after: its VmRSS\n"
                "3 s after the next window's page is shown. offline_ms: from the page shown to the strip\n"
                "offline; after_bound: from the renderer first seen past %d MiB; -1: never\n",
                Orvela::rendererMemoryMiB);
    return 0;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

// The largest memory under each kind of allocation, one fresh run each,
// with the module in moduleDir and, where given, alternately with the one
// in beforeDir.
int memoryRuns(int seconds, const QString &moduleDir, const QString &beforeDir)
{
    const int quiet = engineProcessCount();
    std::printf("%-30s %6s %9s %9s %9s %9s %9s %11s %11s %8s\n", "kind", "build", "renderer", "all", "program",
                "after", "renderers", "offline_ms", "after_bound", "watchdog");
    QList<std::pair<const char *, QString>> builds{{"this", moduleDir}};
    if (!beforeDir.isEmpty())
        builds.append({"before", beforeDir});
    for (int kind = -1;; ++kind) {
        for (const auto &[build, dir] : builds) {
            const Run run = runChild(QStringLiteral(BENCH_MEMORY),
                                     {kind < 0 ? u"none"_s : QString::number(kind), QString::number(seconds), dir},
                                     quiet);
            if (run.exitCode == 5)
                return memoryLegend();
            auto f = [&](const char *key) { return run.figures.value(key, -2); };
            std::printf("%-30s %6s %9.0f %9.0f %9.0f %9.0f %9.0f %11.0f %11.0f %8.0f\n",
                        kind < 0 ? "none" : run.name.constData(), build, f("peak_renderer_mib"),
                        f("peak_all_processes_mib"), f("peak_program_mib"), f("program_after_step_mib"),
                        f("renderers"), f("offline_after_shown_ms"), f("offline_after_bound_ms"), f("watchdog"));
            std::fflush(stdout);
        }
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "memory")
        return memoryRuns(argc > 2 ? QByteArray(argv[2]).toInt() : 20,
                          argc > 3 && QByteArray(argv[3]) != "-" ? QString::fromLocal8Bit(argv[3])
                                                                 : QStringLiteral(BENCH_MODULE_DIR),
                          argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString());
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 7;
    const QString steps = QString::fromLatin1(argc > 2 ? argv[2] : "20");
    const QString longSteps = QString::fromLatin1(argc > 3 ? argv[3] : "100");
    // How long each window is left alone once settled before the next click.
    const QString pause = QString::fromLatin1(argc > 5 ? argv[5] : "0");
    const QString child = QStringLiteral(BENCH_CHILD);
    const QString beforeChild = argc > 4 && QByteArray(argv[4]) != "-" ? QString::fromLocal8Bit(argv[4]) : QString();
    QStringList modes{u"bare"_s, u"web"_s};
    if (!beforeChild.isEmpty())
        modes.append(u"before"_s);

    const int quiet = engineProcessCount();
    QHash<QString, QHash<QByteArray, QList<double>>> figures;
    QHash<QString, QList<double>> peaks;
    for (int i = 0; i < runs; ++i) {
        // Either goes first in turn.
        QStringList order = modes;
        std::rotate(order.begin(), order.begin() + i % modes.size(), order.end());
        for (const QString &mode : order) {
            const bool before = mode == u"before";
            const Run run = runChild(before ? beforeChild : child,
                                     {before ? u"web"_s : mode, u"now"_s, steps, pause}, quiet);
            for (auto it = run.figures.cbegin(); it != run.figures.cend(); ++it)
                figures[mode][it.key()].append(it.value());
            peaks[mode].append(run.peakKiB / 1024.0);
        }
        const Run bareWeb = runChild(QStringLiteral(BENCH_WEBVIEW), {u"webview"_s, u"now"_s}, quiet);
        peaks[u"webview"_s].append(bareWeb.peakKiB / 1024.0);
        figures[u"webview"_s]["first_page_ms"].append(bareWeb.figures.value("first_page_ms"));
    }

    auto fig = [&](const QString &mode, const char *key) { return median(figures[mode][key]); };
    // "median [min-max]" of a figure over the runs.
    auto spread = [](const QList<double> &values) {
        if (values.isEmpty())
            return QByteArray("-");
        const auto [low, high] = std::minmax_element(values.cbegin(), values.cend());
        return QByteArray::number(median(values), 'f', 1) + " [" + QByteArray::number(*low, 'f', 1)
               + "-" + QByteArray::number(*high, 'f', 1) + "]";
    };
    auto row = [&](const char *name, const QList<double> &bare, const QList<double> &web,
                   const QList<double> &oneView, double ratio, const char *of) {
        std::printf("%-28s %-20s %-20s %-20s %6.2f  %s\n", name, spread(bare).constData(),
                    spread(web).constData(), spread(oneView).constData(), ratio, of);
    };
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    const QString bare = u"bare"_s, web = u"web"_s, oneView = u"webview"_s;
    std::printf("runs: %d of each, alternating; %s step changes each way per run, %s ms pause before each\n",
                runs, qPrintable(steps), qPrintable(pause));
    std::printf("median [min-max] over the runs; ms, memory in MiB\n");
    std::printf("%-28s %-20s %-20s %-20s %6s  %s\n", "figure", "bare", "web", "one-view web",
                "ratio", "of");
    row("first paint", figures[bare]["first_paint_ms"], figures[web]["first_paint_ms"], {},
        ratio(fig(web, "first_paint_ms"), fig(bare, "first_paint_ms")), "web/bare, target 1.05");
    row("step change, Next", figures[bare]["next_median_ms"], figures[web]["next_median_ms"], {},
        ratio(fig(web, "next_median_ms"), fig(bare, "next_median_ms")), "web/bare, target 1.2");
    row("step change, Back", figures[bare]["back_median_ms"], figures[web]["back_median_ms"], {},
        ratio(fig(web, "back_median_ms"), fig(bare, "back_median_ms")), "web/bare, target 1.2");
    // Where a step change's time goes, and what the C library and the kernel
    // cost on the main thread after the step changes.
    for (const auto &[name, key] : {std::pair{"  to the window left gone", "leave_median_ms"},
                                    std::pair{"  to the next made, shown", "make_median_ms"},
                                    std::pair{"  to its first expose", "expose_median_ms"},
                                    std::pair{"malloc+free x1000, us", "malloc_probe_us"},
                                    std::pair{"unmap 1.25 MiB, us", "unmap_probe_us"},
                                    std::pair{"threads", "threads"}})
        row(name, figures[bare][key], figures[web][key], {}, ratio(fig(web, key), fig(bare, key)),
            "web/bare");
    row("banner's first page", {}, figures[web]["banner_online_ms"], figures[oneView]["first_page_ms"],
        ratio(fig(web, "banner_online_ms"), fig(oneView, "first_page_ms")),
        "web/one-view, target 0.5");
    row("banner's later pages", {}, figures[web]["later_page_median_ms"], {}, 0,
        "from the click on Next or Back");
    row("peak memory, all processes", peaks[bare], peaks[web], peaks[oneView],
        ratio(median(peaks[web]), median(peaks[oneView])), "web/one-view, target 0.7");
    std::printf("OpenGL driver loaded with the banner: %s\n",
                figures[web]["gl_driver_loaded"].contains(1) ? "yes" : "no");
    if (modes.contains(u"before"_s)) {
        const QString before = u"before"_s;
        row("first paint, before", {}, figures[before]["first_paint_ms"], {}, 0, "the earlier build's web");
        row("step change, Next, before", {}, figures[before]["next_median_ms"], {}, 0, "the earlier build's web");
        row("step change, Back, before", {}, figures[before]["back_median_ms"], {}, 0, "the earlier build's web");
        row("banner's first page, before", {}, figures[before]["banner_online_ms"], {}, 0, "the earlier build's web");
        row("peak memory, before", {}, peaks[before], {}, 0, "the earlier build's web");
    }

    const Run longRun = runChild(child, {u"web"_s, u"now"_s, longSteps}, quiet);
    std::printf("renderer processes after %.0f step changes: %.0f (peak memory %.1f MiB)\n",
                longRun.figures.value("step_changes"), longRun.figures.value("renderers"),
                longRun.peakKiB / 1024.0);
    return 0;
}
