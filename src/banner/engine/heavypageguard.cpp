#include "banner/engine/heavypageguard.h"

#include "banner/engine/rendererhandle.h"
#include "banner/webbannermodule.h"

#include <QWebEnginePage>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Orvela {
namespace {

// Four looks a second: a page with every core busy passes the hidden
// bound within a look of it, and a look costs a few system calls.
constexpr int checkIntervalMs = 250;

// The engine names the thread its network service runs on in this process.
constexpr std::string_view networkThreadName = "NetworkService\n";

// The samples kept: as far back as the longest window.
constexpr int keptMs = std::max_element(std::cbegin(shownPageBounds), std::cend(shownPageBounds),
                                        [](const PageWorkBound &a, const PageWorkBound &b) {
                                            return a.windowMs < b.windowMs;
                                        })->windowMs;

qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Reads path whole into buffer (without Qt's file classes: this runs four
// times a second); its text, empty when it cannot be read.
std::string_view readSmall(const char *path, char *buffer, size_t size)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t read = ::read(fd, buffer, size);
    ::close(fd);
    return read > 0 ? std::string_view(buffer, size_t(read)) : std::string_view();
}

// The unsigned number at text's start, after blanks; -1 without one.
qint64 numberAt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i == text.size() || text[i] < '0' || text[i] > '9')
        return -1;
    qint64 value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        value = value * 10 + (text[i++] - '0');
    return value;
}

} // namespace

qint64 processCpuMs(qint64 pid)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(pid));
    char buffer[1024];
    std::string_view stat = readSmall(path, buffer, sizeof buffer);
    // The name, in parentheses, may hold anything: fields count from its end.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string_view::npos)
        return -1;
    stat.remove_prefix(nameEnd + 1);
    // utime and stime are the 12th and 13th fields after the name.
    qint64 ticks = 0;
    for (int field = 1; field <= 13 && !stat.empty(); ++field) {
        stat.remove_prefix(std::min(stat.size(), stat.find(' ') + 1));
        if (field >= 12) {
            const qint64 value = numberAt(stat);
            if (value < 0)
                return -1;
            ticks += value;
        }
    }
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    return ticksPerSecond > 0 ? ticks * 1000 / ticksPerSecond : -1;
}

qint64 threadReadBytes(int tid)
{
    char path[48];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/io", tid);
    char buffer[512];
    const std::string_view io = readSmall(path, buffer, sizeof buffer);
    constexpr std::string_view field = "rchar:";
    return io.starts_with(field) ? numberAt(io.substr(field.size())) : -1;
}

int networkServiceThread()
{
    DIR *tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int found = 0;
    while (const dirent *entry = ::readdir(tasks)) {
        char path[sizeof "/proc/self/task//comm" + sizeof entry->d_name];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/comm", entry->d_name);
        char buffer[32];
        if (readSmall(path, buffer, sizeof buffer) == networkThreadName) {
            found = std::atoi(entry->d_name);
            break;
        }
    }
    ::closedir(tasks);
    return found;
}

HeavyPageGuard::HeavyPageGuard(QWebEnginePage *page, QWidget *view)
    : QObject(page)
    , m_page(page)
    , m_view(view)
{
    m_timer.setInterval(checkIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &HeavyPageGuard::check);
    m_timer.start();
}

void HeavyPageGuard::check()
{
    const qint64 pid = m_page->renderProcessPid();
    if (pid != m_pid) { // the page's renderer, or a new one: counted anew
        m_pid = pid;
        m_samples.clear();
    }
    if (!m_networkThread)
        m_networkThread = networkServiceThread();
    const qint64 cpu = pid > 0 ? processCpuMs(pid) : -1;
    if (cpu < 0)
        return;
    const qint64 now = nowMs();
    // Counted from the first look at the thread on: what it read before
    // was another page's.
    if (const qint64 read = m_networkThread ? threadReadBytes(m_networkThread) : -1; read >= 0) {
        m_bytes += m_lastRead >= 0 ? std::max<qint64>(read - m_lastRead, 0) : 0;
        m_lastRead = read;
    }
    m_samples.push_back({now, cpu, m_bytes});
    while (now - m_samples.front().atMs > keptMs)
        m_samples.pop_front();

    const bool shown = m_view && m_view->isVisible();
    if (shown)
        m_hiddenSinceMs = -1;
    else if (m_hiddenSinceMs < 0)
        m_hiddenSinceMs = now;
    if (past(shownPageBounds, 0) || (!shown && past(hiddenPageBounds, m_hiddenSinceMs))) {
        // Once: the number may go to another process after this one ends.
        m_timer.stop();
        RendererHandle::end(pid);
    }
}

bool HeavyPageGuard::past(std::span<const PageWorkBound> bounds, qint64 from) const
{
    const Sample &last = m_samples.back();
    for (const PageWorkBound &bound : bounds) {
        const qint64 start = std::max(from, last.atMs - bound.windowMs);
        const auto first = std::lower_bound(m_samples.cbegin(), m_samples.cend(), start,
                                            [](const Sample &s, qint64 at) { return s.atMs < at; });
        if (last.cpuMs - first->cpuMs > bound.cpuMs || last.bytes - first->bytes > bound.networkBytes)
            return true;
    }
    return false;
}

} // namespace Orvela
