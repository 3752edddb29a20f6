#include "banner/engine/programmemoryguard.h"

#include "banner/engine/rendererhandle.h"
#include "banner/engine/processreadings.h"
#include "banner/webbannermodule.h"

#include <QWebEnginePage>

#include <algorithm>

#include <malloc.h>
#include <unistd.h>

namespace Orvela {
namespace {

// A page storing as fast as it can grows the program by a few hundred
// megabytes a second at most: looked at this often, it is ended some tens
// of megabytes past the bound.
constexpr int checkIntervalMs = 50;

// What a page may add to the program while an earlier page's storage is
// still on its way out (the engine frees it a moment after its profile
// goes), or where it stays: far more than a page takes on as it loads.
constexpr qint64 pageSlackKiB = 32 * 1024;

// How often at most what the engine freed is given back, while the program
// holds more than pageSlackKiB over its lowest.
constexpr qint64 trimIntervalMs = 1000;

qint64 programKiB()
{
    return chargedMemoryKiB(::getpid());
}

} // namespace

ProgramMemoryGuard::ProgramMemoryGuard(QObject *parent)
    : QObject(parent)
    , m_lowestKiB(programKiB())
{
    m_timer.setInterval(checkIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ProgramMemoryGuard::check);
}

void ProgramMemoryGuard::watch(QWebEnginePage *page)
{
    m_page = page;
    m_pageLowestKiB = programKiB();
    m_lowestKiB = std::min(m_lowestKiB, m_pageLowestKiB);
    m_timer.start();
}

void ProgramMemoryGuard::check()
{
    qint64 now = programKiB();
    // The engine frees a page's storage as the page or its profile goes, in
    // blocks the allocator keeps: given back, so that the bound starts from
    // what the program holds.
    if (now > m_lowestKiB + pageSlackKiB && (!m_sinceTrim.isValid() || m_sinceTrim.hasExpired(trimIntervalMs))) {
        ::malloc_trim(0);
        m_sinceTrim.start();
        now = programKiB();
    }
    m_lowestKiB = std::min(m_lowestKiB, now);
    m_pageLowestKiB = std::min(m_pageLowestKiB, now);
    if (!m_page) {
        m_timer.stop();
        return;
    }
    // Past the bound, the page is ended for what it added itself.
    const qint64 pid = m_page->renderProcessPid();
    if (pid > 0 && now > m_lowestKiB + qint64(programMemoryMiB) * 1024 && now > m_pageLowestKiB + pageSlackKiB)
        RendererHandle::end(pid);
}

} // namespace Orvela

