#pragma once

#include <QString>
#include <QStringView>

namespace Orvela {

// An address on the makers' web site: "http://" + the makers' web host
// (built in) + path, which starts with "/".
QString makersAddress(QStringView path);

// The banner page's path on the makers' web host.
inline constexpr QStringView bannerPagePath = u"/orvela/orvela-reklam.php";

} // namespace Orvela
