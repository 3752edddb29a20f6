#include "banner/engine/popupblocker.h"

#include <QEvent>
#include <QWidget>

namespace Orvela {

bool PopupBlocker::filter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
        return true;
    case QEvent::ToolTipChange:
        // The page's title text is never kept, so that nothing can show it.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && !widget->toolTip().isEmpty())
            widget->setToolTip({});
        break;
    case QEvent::ParentChange:
    case QEvent::Polish:
    case QEvent::Show:
        // A widget becomes a pop-up (a list, a picker, suggestions) when the
        // engine makes it a window of its own, just before it shows it. Kept
        // off the screen, it is closed at once, which tells the engine that
        // the pop-up is gone; it never takes the pointer from the key.
        if (auto *popup = qobject_cast<QWidget *>(watched); popup && popup != root() && popup->isWindow()) {
            popup->setAttribute(Qt::WA_DontShowOnScreen);
            if (event->type() == QEvent::Show)
                QMetaObject::invokeMethod(popup, &QWidget::close, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace Orvela
