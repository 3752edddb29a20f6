#include "banner/engine/renderermemoryguard.h"

#include "banner/engine/processreadings.h"
#include "banner/engine/rendererhandle.h"
#include "banner/webbannermodule.h"

#include <QWebEnginePage>

namespace Orvela {
namespace {

// A page filling its memory as fast as it can takes about a gigabyte a
// second: looked at this often, its renderer ends well within a second of
// passing the bound, a few hundred megabytes past it at worst.
constexpr int checkIntervalMs = 100;

} // namespace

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
