/*
 * Draws the focus ring and keeps the flag that says whether a control shows it. One drawFocusRing
 * outlines a rectangle twice, the other chooses black or white for each ring pixel from the
 * picture under it. A control asks FocusRingShown::on while it paints and draws the ring last,
 * over its own content.
 */
#include "window/focusring.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace Orvela {
namespace {

constexpr int ringWidth = 2;

// Relative luminance of an sRGB colour.
double luminance(QRgb c)
{
    // Turns a channel into linear light, which the weights below need: 0 gives 0 and 255 gives 1.
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// Above it black contrasts more than white: where (L + 0.05) / 0.05 equals
// 1.05 / (L + 0.05).
const double blackOrWhite = std::sqrt(0.05 * 1.05) - 0.05;

} // namespace

void drawFocusRing(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0));
    // A one-pixel outline covers one pixel more than the size given, so a 20 x 10 rect is drawn as
    // 19 x 9 to stay inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::white, 0));
    painter.drawRect(rect.adjusted(1, 1, -2, -2));
    painter.restore();
}

void drawFocusRing(QPainter &painter, const QImage &beneath)
{
    const QImage below = beneath.convertToFormat(QImage::Format_RGB32);
    QImage ring(below.size(), QImage::Format_ARGB32_Premultiplied);
    ring.fill(Qt::transparent);
    const int w = below.width(), h = below.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool onRing = x < ringWidth || y < ringWidth || x >= w - ringWidth || y >= h - ringWidth;
            if (!onRing)
                continue;
            // The threshold is about 0.179: a grey of 128 has luminance 0.216 and gets black, a
            // grey of 100 has 0.127 and gets white.
            ring.setPixel(x, y, luminance(below.pixel(x, y)) > blackOrWhite ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    painter.drawImage(QPoint(0, 0), ring);
}

void FocusRingShown::setShown(QWidget *control, bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (control->hasFocus())
        control->update();
}

bool FocusRingShown::on(const QWidget *control) const
{
    return m_shown && control->hasFocus();
}

} // namespace Orvela
