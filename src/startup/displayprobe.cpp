/*
 * Tries the window systems Qt would use, one after another, and puts into words why none can be
 * reached. For X and Wayland it loads the client library, makes one connection through functions
 * looked up by name and closes it again. The first platform that answers, or that has no probe
 * here, ends the search without a complaint. Failures are gathered in order and returned once the
 * list is used up.
 */
#include "startup/displayprobe.h"

#include <QByteArrayList>

#include <dlfcn.h>

namespace Orvela {
namespace {

// The client libraries are opened at run time, as Qt's platform plugins
// open them: the program links neither.
class ClientLibrary
{
public:
    // A library that is missing or cannot be loaded leaves a null handle, not an error to catch.
    explicit ClientLibrary(const char *file)
        : m_handle(::dlopen(file, RTLD_NOW | RTLD_LOCAL))
    {
    }
    ~ClientLibrary()
    {
        if (m_handle)
            ::dlclose(m_handle);
    }
    // A copy would call dlclose() a second time for one dlopen().
    ClientLibrary(const ClientLibrary &) = delete;
    ClientLibrary &operator=(const ClientLibrary &) = delete;

    template<typename F>
    F *function(const char *name) const
    {
        // Null for a missing library as well as for a missing function, so callers need to check
        // just the pointers.
        return m_handle ? reinterpret_cast<F *>(::dlsym(m_handle, name)) : nullptr;
    }

private:
    void *m_handle;
};

bool xServerAnswers(const QByteArray &display)
{
    using Connect = void *(const char *, int *);
    using HasError = int(void *);
    using Disconnect = void(void *);
    // Stays loaded until the end of this function, after the last call through the pointers below.
    const ClientLibrary xcb("libxcb.so.1");
    auto *connect = xcb.function<Connect>("xcb_connect");
    auto *hasError = xcb.function<HasError>("xcb_connection_has_error");
    auto *disconnect = xcb.function<Disconnect>("xcb_disconnect");
    if (!connect || !hasError || !disconnect)
        return false;
    void *connection = connect(display.constData(), nullptr);
    // xcb_connect() returns an object even when it fails, so the error has to be asked for, and
    // the object is released either way.
    const bool answers = connection && hasError(connection) == 0;
    if (connection)
        disconnect(connection);
    return answers;
}

bool compositorAnswers(const QByteArray &display)
{
    using Connect = void *(const char *);
    using Disconnect = void(void *);
    const ClientLibrary wayland("libwayland-client.so.0");
    auto *connect = wayland.function<Connect>("wl_display_connect");
    auto *disconnect = wayland.function<Disconnect>("wl_display_disconnect");
    if (!connect || !disconnect)
        return false;
    // No name: the library's own choice (WAYLAND_SOCKET, else wayland-0).
    void *connection = connect(display.isEmpty() ? nullptr : display.constData());
    if (connection)
        disconnect(connection);
    return connection != nullptr;
}

} // namespace

std::optional<std::string> unreachableDisplay(const PlatformEnvironment &env)
{
    // The platforms Qt will try, in order; Qt's own choice without one is X.
    const std::optional<QByteArray> chosen = choosePlatform(env);
    // A platform list set in the environment comes before the chosen platform, and "xcb" stands in
    // when there is neither.
    const QByteArray platforms = !env.qtPlatform.isEmpty() ? env.qtPlatform
                                                            : chosen.value_or(QByteArray("xcb"));
    std::string why;
    for (const QByteArray &entry : platforms.split(';')) {
        // A platform may carry options: "xcb:option=value".
        const qsizetype options = entry.indexOf(':');
        // Cuts the options and blanks away: " xcb:a=b" becomes "xcb".
        const QByteArray platform = (options < 0 ? entry : entry.left(options)).trimmed();
        std::string failure;
        if (platform == "xcb") {
            if (env.x11Display.isEmpty())
                failure = "DISPLAY is not set";
            else if (!xServerAnswers(env.x11Display))
                failure = "cannot connect to the X server \"" + env.x11Display.toStdString() + '"';
        } else if (platform == "wayland" || platform.startsWith("wayland-")) {
            // This name serves the message and the path check; the probe gets the value as it was
            // set, even when empty. A name starting with "/" is a full path and needs no runtime
            // directory.
            const QByteArray name = env.waylandDisplay.isEmpty() ? QByteArray("wayland-0")
                                                                 : env.waylandDisplay;
            // The library would say so on standard error itself.
            if (!name.startsWith('/') && env.runtimeDir.isEmpty())
                failure = "XDG_RUNTIME_DIR is not set for the Wayland compositor \""
                          + name.toStdString() + '"';
            else if (!compositorAnswers(env.waylandDisplay))
                failure = "cannot connect to the Wayland compositor \"" + name.toStdString() + '"';
        } else {
            // Any other platform is left for Qt to try, and failures noted so far are dropped.
            return std::nullopt;
        }
        if (failure.empty())
            return std::nullopt;
        // With "wayland;xcb" and both failing, the two reasons are joined by "; " in that order.
        why += (why.empty() ? "" : "; ") + failure;
    }
    return why;
}

} // namespace Orvela
