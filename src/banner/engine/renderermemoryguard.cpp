#include "banner/engine/renderermemoryguard.h"

#include "banner/engine/rendererhandle.h"
#include "banner/webbannermodule.h"

#include <QWebEnginePage>

#include <cstdio>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace Orvela {
namespace {

// A page filling its memory as fast as it can takes about a gigabyte a
// second: looked at this often, its renderer ends well within a second of
// passing the bound, a few hundred megabytes past it at worst.
constexpr int checkIntervalMs = 100;

} // namespace

qint64 chargedMemoryKiB(qint64 pid)
{
    // /proc/<pid>/status can be read for a sandboxed renderer too, which
    // the engine makes undumpable (its smaps cannot). Read without Qt's
    // file classes: this runs ten times a second.
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%lld/status", static_cast<long long>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[4096];
    const ssize_t size = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (size <= 0)
        return 0;
    const std::string_view status(buffer, size_t(size));
    qint64 total = 0;
    for (const std::string_view field : {"\nRssAnon:", "\nRssShmem:"}) {
        const size_t at = status.find(field);
        if (at == std::string_view::npos)
            continue;
        size_t i = at + field.size();
        while (i < status.size() && (status[i] == ' ' || status[i] == '\t'))
            ++i;
        qint64 kib = 0;
        while (i < status.size() && status[i] >= '0' && status[i] <= '9')
            kib = kib * 10 + (status[i++] - '0');
        total += kib;
    }
    return total;
}

RendererMemoryGuard::RendererMemoryGuard(QWebEnginePage *page)
    : QObject(page)
    , m_page(page)
{
    m_timer.setInterval(checkIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &RendererMemoryGuard::check);
    m_timer.start();
}

void RendererMemoryGuard::check()
{
    // Each banner's page has a profile of its own, and so a renderer no
    // other page shares.
    const qint64 pid = m_page->renderProcessPid();
    if (pid > 0 && chargedMemoryKiB(pid) > qint64(rendererMemoryMiB) * 1024)
        RendererHandle::end(pid);
}

} // namespace Orvela
