#include "banner/engine/engineworkarounds.h"

#include <QLoggingCategory>
#include <QQuickWindow>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

constexpr auto quietStartRules =
    "qt.webenginecontext.info=false\ndefault.warning=false\nqt.qpa.wayland.warning=false"_L1;
constexpr auto quietRules = "qt.webenginecontext.info=false"_L1;

} // namespace

void drawEngineInSoftware()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void startEngineQuietly(const std::function<void()> &start)
{
    QLoggingCategory::setFilterRules(quietStartRules);
    const int saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0)
        ::dup2(null, STDERR_FILENO);
    if (null >= 0)
        ::close(null);
    start();
    if (saved >= 0) {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    QLoggingCategory::setFilterRules(quietRules);
}

void runAtExit(void (*hook)())
{
    std::atexit(hook);
}

} // namespace Orvela
