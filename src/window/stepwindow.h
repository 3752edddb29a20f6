#pragma once

#include "key/stepcontent.h"
#include "window/bannerview.h"

#include <QUrl>
#include <QWidget>

namespace Orvela {

class PictureLibrary;
class BannerPanel;
struct StepLayout;

// What every step window is built with.
struct WindowContext {
    const PictureLibrary *pictures = nullptr;
    BannerViewFactory bannerView = createInertBannerView;
    QUrl bannerAddress; // empty: the built-in banner page address
};

// One step of the key in its own top-level window, built from the step's
// content and its fixed arrangement. The window never closes itself: every
// way out is reported to the navigation, which unloads it.
class StepWindow : public QWidget
{
    Q_OBJECT
public:
    // Throws PictureError when a picture cannot be read.
    StepWindow(const Step &step, const StepLayout &layout, const WindowContext &context);
    ~StepWindow() override;

    const Step &step() const { return m_step; }
    QString stepId() const { return m_step.id.toString(); }

    // All controls in the window's control order.
    const QList<QWidget *> &controls() const { return m_controls; }
    QWidget *control(QStringView name) const;

    // The Load event: starts the banner.
    void load();

Q_SIGNALS:
    void nextClicked();
    void backClicked();
    void closeClicked();
    // The user closed the window through the window system.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build(const StepLayout &layout, const WindowContext &context);
    void placeOnScreen();

    const Step &m_step;
    QList<QWidget *> m_controls;
    BannerPanel *m_banner = nullptr;
    QUrl m_bannerAddress;
};

} // namespace Orvela
