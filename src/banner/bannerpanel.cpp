/*
 * Switches the strip between web view and offline picture as the view's signals arrive. The latest
 * signal wins, so a failure after a completed load brings the picture back. Neither widget is
 * owned here.
 */
#include "banner/bannerpanel.h"

#include "banner/bannerview.h"
#include "links/makersite.h"

namespace Orvela {

QUrl bannerPageAddress()
{
    return QUrl(makersAddress(bannerPagePath));
}

BannerPanel::BannerPanel(BannerView *view, QWidget *offlineImage, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_offline(offlineImage)
{
    connect(view, &BannerView::documentComplete, this, &BannerPanel::goOnline);
    connect(view, &BannerView::navigateError, this, &BannerPanel::goOffline);
}

void BannerPanel::start(const QUrl &address)
{
    // Null once the view has been deleted, as QPointer clears itself.
    if (m_view)
        m_view->navigate(address);
}

void BannerPanel::end()
{
    if (m_view)
        m_view->end();
}

void BannerPanel::goOnline()
{
    if (m_offline)
        m_offline->setVisible(false);
    if (m_view)
        m_view->setVisible(true);
}

void BannerPanel::goOffline()
{
    if (m_view)
        m_view->setVisible(false);
    if (m_offline)
        m_offline->setVisible(true);
}

} // namespace Orvela
