#include "navigation/programsetup.h"

#include "orvela_config.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace Orvela {

QString applicationId()
{
    return QString::fromLatin1(Config::appId);
}

QString displayVersion()
{
    return QString::fromLatin1(Config::displayVersion);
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
