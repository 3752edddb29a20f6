/*
 * Shows one of two controls in the banner strip: the web view once its document is complete, or
 * the offline picture after a navigation error. The view's signals drive the swap, so either
 * outcome can follow the other; start only begins the navigation.
 */
#include "window/bannerpanel.h"

#include "window/bannerview.h"
#include "window/picturebox.h"

#include "orvela_config.h"

using namespace Qt::StringLiterals;

namespace Orvela {

QUrl bannerPageAddress()
{
    return QUrl(u"http://"_s + QString::fromUtf8(Config::webHost) + u"/orvela/orvela-reklam.php"_s);
}

BannerPanel::BannerPanel(BannerView *view, PictureBox *offlineImage, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_offline(offlineImage)
{
    connect(view, &BannerView::documentComplete, this, &BannerPanel::goOnline);
    connect(view, &BannerView::navigateError, this, &BannerPanel::goOffline);
}

void BannerPanel::start(const QUrl &address)
{
    if (m_view)
        m_view->navigate(address);
}

void BannerPanel::goOnline()
{
    // Hidden before the view is shown, so the two are never visible together.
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
