#pragma once

#include <QRect>

namespace Orvela {

// Layout unit: 1/1440 inch; 15 twips make one pixel at 96 DPI. Qt's logical
// pixels are 96 DPI pixels, scaled as a whole by the device pixel ratio.
inline constexpr int twipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    return twips / twipsPerPixel; // rounds down, as the layout figures do
}

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    QRect toPixels() const
    {
        return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                twipsToPixels(height)};
    }
};

} // namespace Orvela
