#include "programsetup.h"

#include "orvela_config.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QVersionNumber>

using namespace Qt::StringLiterals;

namespace Orvela {

QString applicationId()
{
    return QString::fromLatin1(ORVELA_APP_ID); // set by the build with the install names
}

QString displayVersion()
{
    const QVersionNumber v = QVersionNumber::fromString(QLatin1StringView(Config::version));
    return u"%1.%2"_s.arg(v.majorVersion()).arg(v.minorVersion(), 2, 10, QChar(u'0'));
}

void setUpProgram(QApplication &app)
{
    // The application name is also the window class (WM_CLASS) that the
    // desktop entry's StartupWMClass names.
    QApplication::setApplicationName(u"orvela"_s);
    QApplication::setApplicationVersion(displayVersion());
    QApplication::setOrganizationName(u"Zerkavo"_s);
    QApplication::setOrganizationDomain(u"zerkavo.com.tr"_s);
    QGuiApplication::setDesktopFileName(applicationId());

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
