#include "banner/engine/engineworkarounds.h"

#include <QCoreApplication>
#include <QList>
#include <QLoggingCategory>
#include <QQuickWindow>

#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

constexpr auto quietStartRules =
    "qt.webenginecontext.info=false\ndefault.warning=false\nqt.qpa.wayland.warning=false"_L1;
constexpr auto quietRules = "qt.webenginecontext.info=false"_L1;

QList<void (*)()> &exitHooks()
{
    static QList<void (*)()> hooks;
    return hooks;
}

bool &exitHooksRegistered()
{
    static bool registered = false;
    return registered;
}

void runExitHooks()
{
    const QList<void (*)()> hooks = std::exchange(exitHooks(), {});
    for (auto hook = hooks.crbegin(); hook != hooks.crend(); ++hook)
        (*hook)();
    if (QCoreApplication::instance())
        ::_exit(1);
}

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
    // A hook registered after the engine started runs before the engine's
    // handlers by itself, and before the state it uses, made just before it,
    // is destroyed.
    if (exitHooksRegistered())
        std::atexit(hook);
    else
        exitHooks().append(hook);
}

void endBeforeEngineExitHandlers()
{
    // Registered after the engine's handlers, so that it runs before them.
    if (!std::exchange(exitHooksRegistered(), true))
        std::atexit(runExitHooks);
}

} // namespace Orvela
