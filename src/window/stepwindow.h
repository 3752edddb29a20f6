#pragma once

#include "key/stepcontent.h"
#include "banner/bannerview.h"

#include <QUrl>
#include <QWidget>

#include <optional>

namespace Orvela {

class PictureLibrary;
class BannerPanel;
class StripRing;
struct StepLayout;

// What every step window is built with.
struct WindowContext {
    const PictureLibrary *pictures = nullptr;
    BannerViewFactory bannerView = createInertBannerView;
    QUrl bannerAddress; // empty: the built-in banner page address
};

// Whether the focused control shows its focus indicator: after the user
// has moved the focus or pressed a control with the keyboard, and not after
// a mouse click. A press reports it, and the window it opens starts with it.
enum class FocusIndicator { Hidden, Shown };

// One step of the key in its own top-level window, built from the step's
// content and its fixed arrangement. The window never closes itself: every
// way out is reported to the navigation, which unloads it.
class StepWindow : public QWidget
{
    Q_OBJECT
public:
    // Built in the step's own arrangement. Throws PictureError when a
    // picture cannot be read.
    StepWindow(const Step &step, const WindowContext &context,
               FocusIndicator focusIndicator = FocusIndicator::Hidden);
    ~StepWindow() override;

    const Step &step() const { return m_step; }
    // The step identifier's text, as the window's name and title end in it.
    QString stepId() const { return stepName(m_step.id).toString(); }

    // All controls in the window's control order.
    const QList<QWidget *> &controls() const { return m_controls; }
    QWidget *control(QStringView name) const;

    // The tag of the chosen option: the option buttons are walked in control
    // order and the last selected one wins. Empty when none is selected.
    std::optional<QString> chosenTag() const;

    // The Load event: starts the banner.
    void load();

Q_SIGNALS:
    // A press by mouse, keyboard or assistive technology, with the window's
    // focus indicator as it stood at the press.
    void nextClicked(Orvela::FocusIndicator focusIndicator);
    void backClicked(Orvela::FocusIndicator focusIndicator);
    void closeClicked();
    // The user closed the window through the window system.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls(const StepLayout &layout, const WindowContext &context);
    void orderTabs(const StepLayout &layout);
    void bindClicks();
    void placeOnScreen();
    void setFocusIndicator(FocusIndicator focusIndicator);
    void watchInsideControl(QWidget *focus);

    const Step &m_step;
    QList<QWidget *> m_controls;
    BannerPanel *m_banner = nullptr;
    StripRing *m_stripRing = nullptr;
    QUrl m_bannerAddress;
    FocusIndicator m_focusIndicator = FocusIndicator::Hidden;
};

} // namespace Orvela
