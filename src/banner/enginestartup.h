#pragma once

#include <QString>

namespace Orvela {

// Whether the engine may start in this process: its renderers run in the
// engine's sandbox, which cannot run as root; there only whoever starts the
// program can turn it off (QTWEBENGINE_DISABLE_SANDBOX). Never in a build
// without the engine.
bool engineMayStart();

// What the engine takes from the process's environment, decided once, in
// main() before the application object exists and so before any thread
// runs: the engine and the libraries it loads read the environment with
// getenv from threads of their own, so nothing changes it afterwards. The
// programs started for an address get the user's environment as it was
// before (linkler::userEnvironment, taken first). Where the engine does not
// start, nothing is changed.
class EngineStartup
{
public:
    // The first call decides. Made before the application object, it sets
    // the engine's variables; made later, it changes nothing and says so.
    static const EngineStartup &prepare();

    // The private folder for what the engine cannot help writing, made by
    // the engine's session and removed with it; empty where the engine does
    // not start, or its variables could not be set before the application.
    const QString &filesFolder() const { return m_filesFolder; }

    ~EngineStartup();
    EngineStartup(const EngineStartup &) = delete;
    EngineStartup &operator=(const EngineStartup &) = delete;

private:
    EngineStartup();

    QString m_filesFolder;
    // Qt's runtime folder where XDG_RUNTIME_DIR named none it can use; made
    // here, removed at the end.
    QString m_runtimeFolder;
};

// Before the engine's module is loaded (its library looks for Qt's OpenGL
// share context as it is loaded): a context that is never created, so that
// no OpenGL driver is loaded for it. Qt 6.4.2.
void giveEngineShareContext();

} // namespace Orvela
