/*
 * Reads the state of a step window's banner strip and of the web engine's processes. The window
 * functions look controls up by name and return nullptr or Unknown when one is absent. The process
 * functions each build a fresh ProcessTable from /proc, which uses processFields() for the parent
 * ids, and filter it down to engine processes below the test process. Nothing is kept between
 * calls, so two counts taken in a row may come from different process trees.
 */
#include "bannerwatch.h"
#include "key/controlnames.h"

#include "banner/webbannerview.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QWidget>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace BannerTesting {

Orvela::WindowContext bannerContext(const Orvela::PictureLibrary &pictures,
                                    Orvela::WebBannerEngine &engine, const QUrl &address)
{
    Orvela::WindowContext context;
    // The context holds only the address of the library, so pictures must outlive every use of the
    // context.
    context.pictures = &pictures;
    context.bannerView = engine.factory();
    context.bannerAddress = address;
    return context;
}

Orvela::WebBannerView *bannerOf(Orvela::StepWindow *window)
{
    return window ? qobject_cast<Orvela::WebBannerView *>(window->control(Orvela::ControlName::WebBrowser1)) : nullptr;
}

QObject *pageOf(Orvela::StepWindow *window)
{
    Orvela::WebBannerView *banner = bannerOf(window);
    QWidget *view = banner ? banner->engineView() : nullptr;
    if (!view)
        return nullptr;
    // findChildren() searches at any depth, and inherits() compares class names up the inheritance
    // chain, so an object of a class derived from QWebEnginePage matches too. The first match is
    // taken.
    const auto children = view->findChildren<QObject *>();
    const auto it = std::find_if(children.cbegin(), children.cend(),
                                 [](QObject *o) { return o->inherits("QWebEnginePage"); });
    return it == children.cend() ? nullptr : *it;
}

// QCOMPARE frees the returned text with delete[], so each string must be a qstrdup() copy and not
// a literal.
char *toString(Strip strip)
{
    switch (strip) {
    case Strip::Loading: return qstrdup("loading");
    case Strip::Online: return qstrdup("online");
    case Strip::Offline: return qstrdup("offline");
    case Strip::Unknown: break;
    }
    return qstrdup("unknown");
}

Strip stripState(Orvela::StepWindow *window)
{
    if (!window)
        return Strip::Unknown;
    QWidget *view = window->control(Orvela::ControlName::WebBrowser1);
    QWidget *offline = window->control(Orvela::ControlName::offlineimg);
    if (!view || !offline)
        return Strip::Unknown;
    // isVisibleTo() leaves out whether the window itself is shown, so the state can be read while
    // the window is hidden.
    const bool viewShown = view->isVisibleTo(window);
    const bool offlineShown = offline->isVisibleTo(window);
    if (viewShown && offlineShown)
        return Strip::Loading;
    if (viewShown)
        return Strip::Online;
    if (offlineShown)
        return Strip::Offline;
    return Strip::Unknown;
}

QList<QByteArray> processFields(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // The last ')' is searched for because the name may contain one too. For "42 (my app) S 7 42"
    // the result is "S", "7", "42": index 0 is the state and index 1 the parent.
    const QByteArray line = stat.readAll();
    // pid (comm) state ppid ...: comm may hold spaces, so read after ')'.
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

namespace {

// Parent and command line of every process, read from /proc.
struct ProcessTable {
    QHash<qint64, qint64> parentOf;
    QHash<qint64, QList<QByteArray>> argsOf;

    ProcessTable()
    {
        const QStringList pids = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &pid : pids) {
            bool isPid = false;
            const qint64 id = pid.toLongLong(&isPid);
            if (!isPid)
                continue;
            // A process can end while the table is being read. It is entered only when both of its
            // files could be opened, so parentOf and argsOf have the same keys.
            const QList<QByteArray> fields = processFields(id);
            QFile cmdline(u"/proc/%1/cmdline"_s.arg(pid));
            if (fields.isEmpty() || !cmdline.open(QIODevice::ReadOnly))
                continue;
            parentOf.insert(id, fields.value(1).toLongLong());
            // The engine's processes may rewrite their command line as one
            // string of words, so it is read as words either way.
            QList<QByteArray> args;
            for (const QByteArray &arg : cmdline.readAll().split('\0'))
                args += arg.split(' ');
            argsOf.insert(id, args);
        }
    }

    bool descendsFromSelf(qint64 pid) const
    {
        const qint64 self = getpid();
        // Climbs from parent to parent, so a process does not count as its own descendant. An id
        // missing from the table gives 0 and ends the climb. The limit of 64 ends it even if ids
        // read at different moments form a loop.
        for (int depth = 0; pid > 1 && depth < 64; ++depth) {
            pid = parentOf.value(pid, 0);
            if (pid == self)
                return true;
        }
        return false;
    }

    bool isEngine(qint64 pid) const
    {
        const QList<QByteArray> args = argsOf.value(pid);
        return !args.isEmpty() && args.front().endsWith("QtWebEngineProcess");
    }
};

} // namespace

QList<QList<QByteArray>> engineCommandLines()
{
    const ProcessTable table;
    QList<QList<QByteArray>> lines;
    for (auto it = table.argsOf.cbegin(); it != table.argsOf.cend(); ++it)
        if (table.isEngine(it.key()) && table.descendsFromSelf(it.key()))
            lines.append(it.value());
    return lines;
}

int engineProcesses()
{
    return int(engineCommandLines().size());
}

int rendererProcesses()
{
    const ProcessTable table;
    // With the sandbox on (any user but root) the sandboxing zygote is the
    // first process of a new PID namespace; it forks one more zygote there,
    // which forks the renderers. That inner zygote lives as long as the
    // engine and is not a renderer.
    auto startsNamespace = [](qint64 pid) {
        QFile status(u"/proc/%1/status"_s.arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        // NSpid lists the process's id in each nested namespace, the innermost last. "NSpid: 4321
        // 1" ends in 1, so that process is the first of its namespace.
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("NSpid:"))
                return line.simplified().split(' ').back() == "1";
        return false;
    };
    int count = 0;
    // Say 50 is the outer zygote, 51 the inner one and 60 a renderer. 51 is left out because its
    // parent 50 starts a namespace; 60 is counted because its parent 51 carries the zygote's
    // command line.
    for (auto it = table.parentOf.cbegin(); it != table.parentOf.cend(); ++it) {
        const qint64 parent = it.value();
        if (!table.isEngine(it.key()) || !table.isEngine(parent) || !table.descendsFromSelf(it.key())
            || startsNamespace(parent))
            continue;
        const QList<QByteArray> parentArgs = table.argsOf.value(parent);
        if (parentArgs.contains("--type=zygote") && !parentArgs.contains("--no-zygote-sandbox"))
            ++count;
    }
    return count;
}

} // namespace BannerTesting
