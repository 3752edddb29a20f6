#pragma once

#include "banner/engine/widgettreefilter.h"

namespace Orvela {

// Keeps everything the engine would open over the key off the screen: the
// tooltips of the page's title attributes, and the pop-up windows it opens
// for a <select> list, a date, time or colour picker or a suggestion list.
// The strip is the page's only place; a pop-up would lie over the key's
// controls and take the click meant for them.
class PopupBlocker : public WidgetTreeFilter
{
    Q_OBJECT
public:
    // Watches view, the engine's view of one strip, and everything in it;
    // a child of view.
    using WidgetTreeFilter::WidgetTreeFilter;

protected:
    bool filter(QObject *watched, QEvent *event) override;
};

} // namespace Orvela
