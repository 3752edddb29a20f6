#pragma once

#include "key/stepcontent.h"
#include "banner/bannerview.h"

#include <QUrl>
#include <QWidget>

#include <optional>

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
    // Built in the step's own arrangement. Throws PictureError when a
    // picture cannot be read, std::runtime_error when the step has no
    // arrangement.
    StepWindow(const Step &step, const WindowContext &context);
    ~StepWindow() override;

    const Step &step() const { return m_step; }
    QString stepId() const { return m_step.id.toString(); }

    // All controls in the window's control order.
    const QList<QWidget *> &controls() const { return m_controls; }
    QWidget *control(QStringView name) const;

    // The tag of the chosen option: the option buttons are walked in control
    // order and the last selected one wins. Empty when none is selected.
    std::optional<QString> chosenTag() const;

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
    void createControls(const StepLayout &layout, const WindowContext &context);
    void orderTabs(const StepLayout &layout);
    void bindClicks();
    void placeOnScreen();

    const Step &m_step;
    QList<QWidget *> m_controls;
    BannerPanel *m_banner = nullptr;
    QUrl m_bannerAddress;
};

} // namespace Orvela
