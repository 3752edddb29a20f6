#pragma once

#include <QLoggingCategory>

namespace Orvela {

// What the banner strip has to say: "orvela.banner". Warnings are on, its
// other messages off unless QT_LOGGING_RULES turns them on.
Q_DECLARE_LOGGING_CATEGORY(bannerLog)

} // namespace Orvela
