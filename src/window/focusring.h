#pragma once

#include <QRect>

class QImage;
class QPainter;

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

} // namespace Orvela
