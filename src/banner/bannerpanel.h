#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QWidget;

namespace Orvela {

class BannerView;

// The banner page on the makers' web host (links/makersite.h), the same for
// every step.
QUrl bannerPageAddress();

// The banner strip: the web view with the offline picture directly in front.
// Its whole state is which of the two is visible.
class BannerPanel : public QObject
{
    Q_OBJECT
public:
    BannerPanel(BannerView *view, QWidget *offlineImage, QObject *parent);

    // The window's Load: one navigation to the banner page address.
    void start(const QUrl &address);
    // The window's Unload, before it is taken down: the page ends.
    void end();

private:
    void goOnline();
    void goOffline();

    QPointer<BannerView> m_view;
    QPointer<QWidget> m_offline;
};

} // namespace Orvela
