#pragma once

#include "banner/engine/widgettreefilter.h"

class QKeyEvent;

namespace Orvela {

class ActionHandOff;
class LinkWalk;

// The user's input on the engine's view of one strip: each click and key
// begins an action of the hand-off; Tab and Shift+Tab never reach the page:
// they walk its links (LinkWalk), then leave the strip, whatever the page
// does with keys; the page cannot zoom, and a dialog of
// the engine never shows over the key. A child of the view.
class StripInput : public WidgetTreeFilter
{
    Q_OBJECT
public:
    StripInput(QWidget *view, ActionHandOff *action, LinkWalk *links);

protected:
    bool filter(QObject *watched, QEvent *event) override;

private:
    bool keyPress(QWidget *watched, const QKeyEvent *key);

    ActionHandOff *m_action;
    LinkWalk *m_links;
};

} // namespace Orvela
