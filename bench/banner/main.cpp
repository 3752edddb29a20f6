// Runs the key's windows with the engine's banner and with a bare banner side
// by side, in alternation, each run in a fresh process, and prints the
// figures: first paint of f1, Next and Back to the next window painted, peak
// memory of all processes of a run, and renderer processes after the step
// changes.
//   bench_banner [runs=7] [steps=20] [long-steps=100] [pause-ms=0]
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
        if (parts.size() == 2)
            run.figures.insert(parts[0], parts[1].toDouble());
    }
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

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 7;
    const QString steps = QString::fromLatin1(argc > 2 ? argv[2] : "20");
    const QString longSteps = QString::fromLatin1(argc > 3 ? argv[3] : "100");
    // How long each window is left alone once settled before the next click.
    const QString pause = QString::fromLatin1(argc > 4 ? argv[4] : "0");
    const QString child = QStringLiteral(BENCH_CHILD);

    const int quiet = engineProcessCount();
    QHash<QString, QHash<QByteArray, QList<double>>> figures;
    QHash<QString, QList<double>> peaks;
    for (int i = 0; i < runs; ++i) {
        // Either goes first in turn.
        const QStringList order = i % 2 ? QStringList{u"web"_s, u"bare"_s} : QStringList{u"bare"_s, u"web"_s};
        for (const QString &mode : order) {
            const Run run = runChild(child, {mode, u"now"_s, steps, pause}, quiet);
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

    const Run longRun = runChild(child, {u"web"_s, u"now"_s, longSteps}, quiet);
    std::printf("renderer processes after %.0f step changes: %.0f (peak memory %.1f MiB)\n",
                longRun.figures.value("step_changes"), longRun.figures.value("renderers"),
                longRun.peakKiB / 1024.0);
    return 0;
}
