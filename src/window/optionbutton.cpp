#include "window/optionbutton.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <optional>
#include <utility>

namespace Orvela {

OptionButton::OptionButton(QWidget *parent)
    : QRadioButton(parent)
{
    setAutoExclusive(true); // one group per containing frame
}

void OptionButton::paintEvent(QPaintEvent *event)
{
    if (!m_ring.on(this)) {
        QRadioButton::paintEvent(event); // as the style draws it
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_HasFocus; // the ring stands for the style's frame
    painter.drawControl(QStyle::CE_RadioButton, option);
    drawFocusRing(painter, rect());
}

namespace {

// +1 for the next answer, -1 for the previous one, nothing for other keys.
std::optional<int> arrowStep(const QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return std::nullopt;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: return -1;
    case Qt::Key_Right:
    case Qt::Key_Down: return 1;
    default: return std::nullopt;
    }
}

// The answers of the button's group in reading order: left to right, as
// they stand in their row.
QList<OptionButton *> groupOf(const OptionButton *button)
{
    QList<OptionButton *> group;
    for (OptionButton *option : button->parentWidget()->findChildren<OptionButton *>(Qt::FindDirectChildrenOnly))
        if (option->isVisible() && option->isEnabled())
            group.append(option);
    std::ranges::sort(group, [](const QWidget *a, const QWidget *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return group;
}

} // namespace

void OptionButton::keyPressEvent(QKeyEvent *event)
{
    const std::optional<int> step = arrowStep(event);
    if (!step) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    const QList<OptionButton *> group = groupOf(this);
    const qsizetype at = group.indexOf(this);
    if (at < 0) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    OptionButton *target = group[(at + *step + group.size()) % group.size()];
    // Chosen before it takes the focus, so that it is announced as chosen.
    target->setChecked(true);
    target->setFocus(Qt::TabFocusReason);
    event->accept();
}

OptionFrame::OptionFrame(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

} // namespace Orvela
