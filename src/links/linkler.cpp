#include "links/linkler.h"

#include "links/makersite.h"

#include "orvela_config.h"

#include <QProcess>
#include <QStandardPaths>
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
    // The desktop's opener, xdg-open, gets the address as its one argument
    // (no shell) and the user's own environment. Nothing is reported back:
    // when there is no opener, or it cannot open the address, nothing
    // happens and nothing is shown.
    const QProcessEnvironment &environment = userEnvironment();
    const QString opener = QStandardPaths::findExecutable(
        u"xdg-open"_s, environment.value(u"PATH"_s).split(u':', Qt::SkipEmptyParts));
    if (opener.isEmpty())
        return;
    QProcess process;
    process.setProgram(opener);
    process.setArguments({url.toString(QUrl::FullyEncoded)});
    process.setProcessEnvironment(environment);
    process.startDetached();
}

const QProcessEnvironment &userEnvironment()
{
    static const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return environment;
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
