#include "banner/enginestartup.h"

#include "banner/bannerlog.h"
#include "banner/ownfolder.h"
#include "orvela_config.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QOpenGLContext>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Qt's context shared by every OpenGL user of the application; private to
// Qt, declared by hand as the engine declares it. Qt 6.4.2.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace Orvela {
namespace {

// The bound of a renderer's script heap: far above what a banner needs, low
// enough that a page allocating without end loses its renderer in seconds.
constexpr int scriptHeapMiB = 256;

// The engine's switches as whoever started the program gave them: one for
// each word of QTWEBENGINE_CHROMIUM_FLAGS.
struct EngineSwitches {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    QByteArrayList given = [this] {
        QByteArrayList words = flags.split(' ');
        words.removeAll(QByteArray());
        return words;
    }();

    // flag, unless a switch of its name was given.
    void add(const QByteArray &flag)
    {
        const qsizetype equals = flag.indexOf('=');
        const QByteArray name = equals < 0 ? flag : flag.left(equals);
        if (std::none_of(given.cbegin(), given.cend(), [&](const QByteArray &f) {
                return f == name || f.startsWith(name + '=');
            }))
            flags += (flags.isEmpty() ? "" : " ") + flag;
    }

    // feature added to the features turned off, given or not.
    void disableFeature(const QByteArray &feature) { addToList("--disable-features=", feature); }
    // feature added to the features turned on, unless it was given.
    void enableFeature(const QByteArray &feature) { addToList("--enable-features=", feature); }

    // item added to the list of switch (--name=), given or added before.
    void addToList(const QByteArray &list, const QByteArray &item)
    {
        const QByteArrayList words = flags.split(' ');
        const auto it = std::find_if(words.cbegin(), words.cend(),
                                     [&](const QByteArray &f) { return f.startsWith(list); });
        if (it == words.cend())
            flags += (flags.isEmpty() ? "" : " ") + list + item;
        else if (!it->sliced(list.size()).split(',').contains(item))
            flags.replace(*it, *it + ',' + item);
    }
};

// The engine's switches, each added unless whoever started the program gave
// it. Qt WebEngine 6.4.2 takes them from QTWEBENGINE_CHROMIUM_FLAGS when it is
// set, and then drops the application's arguments: the program's defaults go
// into that variable, beside what the user gave. It draws in software (its
// views are drawn in software anyway), makes no network contact of its own,
// writes no log, has no sound, and ends a renderer whose page's script heap
// goes past a bound.
QByteArray engineSwitches()
{
    EngineSwitches switches;
    switches.add("--disable-gpu");
    // One zygote, the one that starts the renderers in the sandbox. The
    // other would start the helpers that run outside it, and there are none:
    // the network and audio services run in this process. It would cost a
    // process as large as the engine's library, and the time to start it.
    switches.add("--no-unsandboxed-zygote");
    switches.add("--disable-background-networking");
    switches.add("--log-level=3");
    // No audio output at all: the pages are muted, and an output would
    // reach the sound server and write its files for nothing.
    switches.add("--disable-audio-output");
    // The audio service in this process, where that switch is read, not in
    // a helper process of its own, which would not get it.
    switches.disableFeature("AudioServiceOutOfProcess");
    // No helper outside the sandbox for a page's devices either: the video
    // capture service (started by a page listing its media devices) runs
    // in this process, and the XR device service, started by navigator.xr,
    // not at all.
    switches.enableFeature("RunVideoCaptureServiceInBrowserProcess");
    switches.disableFeature("WebXR");
    switches.add("--js-flags=--max-old-space-size=" + QByteArray::number(scriptHeapMiB));
    return switches.flags;
}

void setUnlessSet(const char *name, const QByteArray &value)
{
    if (!qEnvironmentVariableIsSet(name))
        qputenv(name, value);
}

// HOME goes to the private folder for the whole process (see below): what
// else is found through HOME keeps what it found there, so that the X
// server's authority, the user's fonts, font cache, settings and themes stay
// the user's own.
void keepHomeBasedPlaces(const QByteArray &home)
{
    if (home.isEmpty())
        return;
    setUnlessSet("XDG_CONFIG_HOME", home + "/.config");
    setUnlessSet("XDG_DATA_HOME", home + "/.local/share");
    setUnlessSet("XDG_CACHE_HOME", home + "/.cache");
    setUnlessSet("XAUTHORITY", home + "/.Xauthority");
}

// Whether Qt takes XDG_RUNTIME_DIR as it is: a folder of this user's,
// readable by no one else (Qt 6.4 otherwise makes a folder of its own in the
// temporary folder, or the missing one named, and leaves it there).
bool runtimeFolderUsable()
{
    const QByteArray given = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return !given.isEmpty() && ::stat(given.constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

void releaseShareContext()
{
    // Runs after the engine's own clean-up, which is registered later.
    delete qt_gl_global_share_context();
    qt_gl_set_global_share_context(nullptr);
}

} // namespace

bool engineMayStart()
{
    return Config::withWebEngine
           && (geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
}

const EngineStartup &EngineStartup::prepare()
{
    static const EngineStartup startup;
    return startup;
}

EngineStartup::EngineStartup()
{
    if (QCoreApplication::instance()) {
        if (engineMayStart())
            qCWarning(bannerLog, "the web engine's environment was not prepared before the application");
        return;
    }
    // Qt asks for its runtime folder as the application is made, engine or
    // not (QGuiApplication looks there for a sandbox's note): where the
    // user's is unusable it gets one of the program's own, removed at the end.
    if (!runtimeFolderUsable() && makeOwnFolder(m_runtimeFolder = newOwnFolderPath())) {
        removeStaleOwnFolders();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeFolder));
    }
    if (!engineMayStart())
        return;
    m_filesFolder = newOwnFolderPath();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", engineSwitches());
    // The engine asks the window system whether OpenGL may be used from its
    // threads as it starts, which on X would load the OpenGL driver (through
    // the GLX or EGL integration) only to be told what is never used: its
    // views draw in software, as the windows do. Qt 6.4.2 reads it once, when
    // OpenGL is first asked for. Wayland's EGL integration stays: there Qt
    // 6.4.2 draws a window's title bar and frame only with it, and loads it
    // with the first window anyway.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    // The page's content reaches screen readers: the engine builds its
    // accessibility tree only while Qt's accessibility is active, that is
    // while a screen reader listens. Qt WebEngine 6.4.2 reads it once, as
    // the engine starts, and takes any value for on.
    setUnlessSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    // NSS makes its certificate store in HOME (~/.pki/nssdb) on the first
    // https contact; the engine reads HOME for as long as it runs (Qt
    // WebEngine 6.4.2).
    keepHomeBasedPlaces(qgetenv("HOME"));
    qputenv("HOME", QFile::encodeName(QDir(m_filesFolder).filePath(u"home"_s)));
    // Qt WebEngine 6.4.2 sets this Mesa option itself as it starts, once its
    // threads run (WebEngineContext): set to the same value here first, its
    // call replaces the value with itself and adds no variable, so that
    // glibc neither moves nor frees the table another thread may be reading.
    qputenv("force_s3tc_enable", "true");
    // Where the sound client makes its folder, were it asked for one after
    // all (with the sandbox on, the engine still starts it once).
    qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(QDir(m_filesFolder).filePath(u"pulse"_s)));
}

EngineStartup::~EngineStartup()
{
    removeOwnFolder(m_runtimeFolder);
}

// The engine looks for Qt's context shared by every OpenGL user of the
// application as soon as its library is loaded, and warns when there is
// none. It draws in software and shares nothing, so it gets a context that
// is never created.
void giveEngineShareContext()
{
    if (qt_gl_global_share_context())
        return;
    qt_gl_set_global_share_context(new QOpenGLContext(QCoreApplication::instance()));
    qAddPostRoutine(releaseShareContext);
}

} // namespace Orvela
