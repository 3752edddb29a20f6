/*
 * Installs itself on the root and the widgets below it, then on widgets added later, and offers
 * their events to the subclass's filter() first.
 */
#include "banner/engine/widgettreefilter.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>

namespace Orvela {

WidgetTreeFilter::WidgetTreeFilter(QWidget *root)
    : QObject(root)
{
    watch(root);
}

QWidget *WidgetTreeFilter::root() const
{
    return static_cast<QWidget *>(parent());
}

void WidgetTreeFilter::watch(QObject *object)
{
    // Watching an object again is harmless: Qt moves an installed filter to the front, never
    // doubling it.
    object->installEventFilter(this);
    const auto children = object->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

bool WidgetTreeFilter::eventFilter(QObject *watched, QEvent *event)
{
    // An added widget may already hold others, so watch() takes its whole subtree.
    if (event->type() == QEvent::ChildAdded)
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
            watch(child);
    return filter(watched, event) || QObject::eventFilter(watched, event);
}

} // namespace Orvela
