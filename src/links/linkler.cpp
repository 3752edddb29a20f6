#include "links/linkler.h"

#include "links/makersite.h"

#include "orvela_config.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace linkler {

void openlink(const QString &target, int showCommand)
{
    // The desktop, not the caller, sizes the window of the program it
    // starts; there is no way to ask it for one, so the command is unused.
    Q_UNUSED(showCommand);
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid())
        return;
    // On Linux this runs xdg-open with the address as one argument (no shell),
    // or asks the desktop portal when sandboxed. The answer is dropped, and
    // so is Qt's warning when the desktop has nothing to open it with: the
    // program shows no message.
    QLoggingCategory *category = QLoggingCategory::defaultCategory();
    const bool warns = category->isWarningEnabled();
    category->setEnabled(QtWarningMsg, false);
    QDesktopServices::openUrl(url);
    category->setEnabled(QtWarningMsg, warns);
}

QString homePageAddress()
{
    return Orvela::makersAddress(u"/");
}

QString contactMailAddress()
{
    return u"mailto:"_s + QString::fromUtf8(Orvela::Config::contactEmail);
}

} // namespace linkler
