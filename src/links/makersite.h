#pragma once

#include <QString>
#include <QStringView>

namespace Orvela {

// An address on the makers' web site: "http://" + the makers' web host
// (built in) + path, which starts with "/". The banner page and the home
// page are both made here.
QString makersAddress(QStringView path);

} // namespace Orvela
