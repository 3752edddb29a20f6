#pragma once

#include <QRect>

class QImage;
class QPainter;
class QWidget;

namespace Orvela {

// The keyboard focus indicator of every control: a ring of two pixels just
// inside the control's edge.

// On a control of one colour: black outside, white inside, so that one of
// the two stands out from any colour by more than 4.5:1.
void drawFocusRing(QPainter &painter, const QRect &rect);

// On a picture: each pixel of the ring black or white, whichever stands out
// more from that pixel of beneath (what the control shows unfocused, at one
// pixel a logical pixel), so that every one stands out by more than 4.5:1.
void drawFocusRing(QPainter &painter, const QImage &beneath);

// Whether a control shows the ring while it has the focus. The window
// decides, by how the user last worked in it.
class FocusRingShown
{
public:
    void setShown(QWidget *control, bool shown);
    // Whether the control draws the ring now.
    bool on(const QWidget *control) const;

private:
    bool m_shown = false;
};

} // namespace Orvela
