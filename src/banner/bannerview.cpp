/*
 * Makes the view without an engine, which a non-null parent owns and deletes.
 */
#include "banner/bannerview.h"

namespace Orvela {

BannerView *createInertBannerView(QWidget *parent)
{
    return new InertBannerView(parent);
}

} // namespace Orvela
