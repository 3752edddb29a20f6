/*
 * Holds the single definition behind the header's declaration of the banner's log category.
 */
#include "banner/bannerlog.h"

namespace Orvela {

Q_LOGGING_CATEGORY(bannerLog, "orvela.banner", QtWarningMsg)

} // namespace Orvela
