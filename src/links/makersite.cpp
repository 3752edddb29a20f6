/*
 * Joins scheme, built-in host and the given path as they stand, without escaping.
 */
#include "links/makersite.h"

#include "orvela_config.h"

using namespace Qt::StringLiterals;

namespace Orvela {

QString makersAddress(QStringView path)
{
    QString address = u"http://"_s + QString::fromUtf8(Config::webHost);
    return address.append(path);
}

} // namespace Orvela
