#pragma once

#include <QImage>
#include <QWidget>

namespace Orvela {

// The focus ring of the banner strip. The engine draws its page in a widget
// of its own, which the strip cannot paint over: the ring is a transparent
// child of the strip raised above what the strip shows, let through by the
// mouse, and shown only while the strip has the focus and the window shows
// the ring (FocusRingShown). It is the ring of a picture, against the
// strip's pixels as they stand when it appears.
class StripRing : public QWidget
{
    Q_OBJECT
public:
    explicit StripRing(QWidget *strip);
    ~StripRing() override;

    void setFocusIndicatorShown(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Shown or hidden as the focus and the window say.
    void follow();

    QWidget *m_strip;
    QImage m_ring;
    bool m_shown = false;
};

} // namespace Orvela
