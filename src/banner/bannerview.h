#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

namespace Orvela {

// The web view of the banner strip (WebBrowser1): loads one address and
// reports document completion and navigation failure, of the page or of
// any frame in it.
class BannerView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void navigate(const QUrl &address) = 0;
    // The window goes: its page ends now, before the window is taken down,
    // and reports nothing more.
    virtual void end() {}

Q_SIGNALS:
    void documentComplete();
    void navigateError();
};

// Stand-in with no engine behind it: it never completes, so the strip stays
// in loading with the offline picture in front.
class InertBannerView : public BannerView
{
    Q_OBJECT
public:
    explicit InertBannerView(QWidget *parent = nullptr)
        : BannerView(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

    void navigate(const QUrl &) override {}
};

using BannerViewFactory = std::function<BannerView *(QWidget *parent)>;

BannerView *createInertBannerView(QWidget *parent);

} // namespace Orvela
