#include "startup/programsetup.h"

#include "orvela_config.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <cstring>
#include <langinfo.h>

using namespace Qt::StringLiterals;

namespace Orvela {

PlatformEnvironment PlatformEnvironment::current()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
            qgetenv("XDG_SESSION_TYPE"), qgetenv("XDG_RUNTIME_DIR")};
}

std::optional<QByteArray> choosePlatform(const PlatformEnvironment &env)
{
    // Qt itself takes an empty QT_QPA_PLATFORM for none.
    if (!env.qtPlatform.isEmpty())
        return std::nullopt;
    const bool x11 = !env.x11Display.isEmpty();
    const bool wayland = !env.waylandDisplay.isEmpty() || env.sessionType == "wayland";
    if (x11 && wayland)
        return QByteArray("xcb;wayland");
    if (wayland)
        return QByteArray("wayland");
    // X alone, or nothing announced: Qt's own choice, which is X.
    return std::nullopt;
}

ApplicationArguments::ApplicationArguments(const char *programName,
                                           const std::optional<QByteArray> &platform)
{
    m_values.emplace_back(programName && *programName ? programName : "orvela");
    if (platform) {
        m_values.emplace_back("-platform");
        m_values.push_back(*platform);
    }
    for (QByteArray &value : m_values)
        m_pointers.push_back(value.data());
    m_pointers.push_back(nullptr);
    m_argc = int(m_values.size());
}

QString applicationId()
{
    return QString::fromLatin1(Config::appId);
}

QString displayVersion()
{
    return QString::fromLatin1(Config::displayVersion);
}

namespace {

// Qt 6.4 takes the character set of the locale the environment gives (the
// POSIX locale's is ASCII) while it hands Xlib its texts in UTF-8: the window
// titles' WM_NAME, which window managers read, would then show "Ä±" for "ı".
// Only the character set changes; Qt's own texts are UTF-8 in every locale.
void useUtf8Characters()
{
    const char *codeset = nl_langinfo(CODESET);
    if (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)
        return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "C.utf8");
}

} // namespace

void setUpProgram(QApplication &app)
{
    useUtf8Characters();
    // The application name is also the window class (WM_CLASS) that the
    // desktop entry's StartupWMClass names.
    QApplication::setApplicationName(u"orvela"_s);
    QApplication::setApplicationVersion(displayVersion());
    QApplication::setOrganizationName(u"Zerkavo"_s);
    QApplication::setOrganizationDomain(u"zerkavo.com.tr"_s);
    QGuiApplication::setDesktopFileName(applicationId());

    // The controls ask for Verdana; the fixed layout was fitted to DejaVu
    // Sans in its place (Debian package fonts-dejavu-core), whatever other
    // font fontconfig would take for Verdana.
    QFont::insertSubstitution(u"Verdana"_s, u"DejaVu Sans"_s);

    // Without the translations the buttons stay in English; nothing else
    // depends on them.
    auto *qtTexts = new QTranslator(&app);
    if (qtTexts->load(QLocale(QLocale::Turkish, QLocale::Turkey), u"qtbase"_s, u"_"_s,
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
}

} // namespace Orvela
