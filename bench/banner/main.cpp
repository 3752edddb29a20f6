// Runs the key's windows with the engine's banner and with a bare banner side
// by side, in alternation, each run in a fresh process, and prints the
// figures: first paint of f1, Next and Back to the next window painted, peak
// memory of all processes of a run, and renderer processes after the step
// changes. Given the child of another build (the one before a change), runs
// its web banner too, in the same alternation, as a third column.
//   bench_banner [runs=7] [steps=20] [long-steps=100] [before-child]
// With "memory": one run for each kind of memory a page can take without
// end, with the engine module of this build or of the folder given.
//   bench_banner memory [seconds=20] [module folder]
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

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

// The largest memory under each kind of allocation, one fresh run each.
int memoryRuns(int seconds, const QString &moduleDir)
{
    const int quiet = engineProcessCount();
    std::printf("%-30s %9s %9s %9s %9s %11s %11s %8s\n", "kind", "renderer", "all", "program",
                "renderers", "offline_ms", "after_bound", "watchdog");
    for (int kind = -1;; ++kind) {
        const Run run = runChild(QStringLiteral(BENCH_MEMORY),
                                 {kind < 0 ? u"none"_s : QString::number(kind), QString::number(seconds), moduleDir},
                                 quiet);
        if (run.exitCode == 5)
            break;
        auto f = [&](const char *key) { return run.figures.value(key, -2); };
        std::printf("%-30s %9.0f %9.0f %9.0f %9.0f %11.0f %11.0f %8.0f\n",
                    kind < 0 ? "none" : run.name.constData(), f("peak_renderer_mib"),
                    f("peak_all_processes_mib"), f("peak_program_mib"), f("renderers"),
                    f("offline_after_shown_ms"), f("offline_after_bound_ms"), f("watchdog"));
        std::fflush(stdout);
    }
    std::printf("MiB: renderer: the largest RssAnon + RssShmem of one engine process; all: VmRSS of the\n"
                "program and every process below it; program: its own VmRSS. offline_ms: from the page\n"
                "shown to the strip offline; after_bound: from the renderer first seen past %d MiB; -1: never\n",
                Orvela::rendererMemoryMiB);
    return 0;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "memory")
        return memoryRuns(argc > 2 ? QByteArray(argv[2]).toInt() : 20,
                          argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(BENCH_MODULE_DIR));
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 7;
    const QString steps = QString::fromLatin1(argc > 2 ? argv[2] : "20");
    const QString longSteps = QString::fromLatin1(argc > 3 ? argv[3] : "100");
    const QString child = QStringLiteral(BENCH_CHILD);
    const QString beforeChild = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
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
            const Run run = runChild(before ? beforeChild : child, {before ? u"web"_s : mode, u"now"_s, steps},
                                     quiet);
            for (auto it = run.figures.cbegin(); it != run.figures.cend(); ++it)
                figures[mode][it.key()].append(it.value());
            peaks[mode].append(run.peakKiB / 1024.0);
        }
        const Run bareWeb = runChild(QStringLiteral(BENCH_WEBVIEW), {u"webview"_s, u"now"_s}, quiet);
        peaks[u"webview"_s].append(bareWeb.peakKiB / 1024.0);
        figures[u"webview"_s]["first_page_ms"].append(bareWeb.figures.value("first_page_ms"));
    }

    auto fig = [&](const QString &mode, const char *key) { return median(figures[mode][key]); };
    const bool withBefore = modes.contains(u"before"_s);
    for (const QString &mode : std::as_const(modes)) {
        std::printf("first_paint_ms %s:", qPrintable(mode));
        for (double v : figures[mode]["first_paint_ms"])
            std::printf(" %.1f", v);
        std::printf("\n");
    }
    std::printf("runs: %d of each, alternating; %s step changes each way per run\n", runs,
                qPrintable(steps));
    std::printf("%-34s %10s %10s %8s%s\n", "median", "bare", "web", "ratio", withBefore ? "     before" : "");
    auto beforeColumn = [&](double value) {
        if (withBefore)
            std::printf(" %10.1f", value);
        std::printf("\n");
    };
    for (const char *key : {"first_paint_ms", "next_median_ms", "back_median_ms"}) {
        const double bare = fig(u"bare"_s, key), web = fig(u"web"_s, key);
        std::printf("%-34s %10.1f %10.1f %8.2f", key, bare, web, bare > 0 ? web / bare : 0.0);
        beforeColumn(fig(u"before"_s, key));
    }
    std::printf("%-34s %10s %10.1f %8s", "banner_online_ms (web)", "-", fig(u"web"_s, "banner_online_ms"), "");
    beforeColumn(fig(u"before"_s, "banner_online_ms"));
    std::printf("%-34s %10.1f\n", "first page, one-view web program", fig(u"webview"_s, "first_page_ms"));
    std::printf("%-34s %10.1f %10.1f %8s", "peak memory, all processes (MiB)", median(peaks[u"bare"_s]),
                median(peaks[u"web"_s]), "");
    beforeColumn(median(peaks[u"before"_s]));
    std::printf("%-34s %10.1f\n", "peak memory, one-view web program", median(peaks[u"webview"_s]));

    const Run longRun = runChild(child, {u"web"_s, u"now"_s, longSteps}, quiet);
    std::printf("renderer processes after %.0f step changes: %.0f (peak memory %.1f MiB)\n",
                longRun.figures.value("step_changes"), longRun.figures.value("renderers"),
                longRun.peakKiB / 1024.0);
    return 0;
}
