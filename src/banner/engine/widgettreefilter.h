#pragma once

#include <QObject>

class QWidget;

namespace Orvela {

// An event filter on a widget and every widget inside it, present and to
// come: the engine makes the widget it draws the page in, and its pop-ups,
// as children of its view, anew as it needs. A child of the widget.
class WidgetTreeFilter : public QObject
{
    Q_OBJECT
public:
    explicit WidgetTreeFilter(QWidget *root);

    bool eventFilter(QObject *watched, QEvent *event) final;

protected:
    // What the filter does with event, sent to watched (root or a widget in
    // it): true to stop it there.
    virtual bool filter(QObject *watched, QEvent *event) = 0;
    QWidget *root() const;

private:
    void watch(QObject *object);
};

} // namespace Orvela
