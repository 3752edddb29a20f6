#include "banner/engine/heavypageguard.h"

#include "banner/engine/processreadings.h"
#include "banner/engine/rendererhandle.h"
#include "banner/webbannermodule.h"

#include <QWebEnginePage>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace Orvela {
namespace {

// Four looks a second: a page with every core busy passes the hidden
// bound within a look of it, and a look costs a few system calls.
constexpr int checkIntervalMs = 250;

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

} // namespace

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
