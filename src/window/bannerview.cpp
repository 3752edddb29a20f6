/*
 * Hands out the inert view as a plain BannerView.
 */
#include "window/bannerview.h"

namespace Orvela {

BannerView *createInertBannerView(QWidget *parent)
{
    return new InertBannerView(parent);
}

} // namespace Orvela
