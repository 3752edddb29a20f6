/*
 * Finds step windows among the application's top-level widgets and sends them mouse events through
 * QTest. Null widgets and option numbers out of range are ignored without a failure, so a test has
 * to check the outcome itself.
 */
#include "keydriving.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <iterator>

using namespace Orvela;

namespace KeyTesting {

QList<StepWindow *> stepWindows()
{
    QList<StepWindow *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *step = qobject_cast<StepWindow *>(w))
            windows.append(step);
    return windows;
}

void settle()
{
    // Handling an event or deleting an object can post further events, hence several rounds.
    // Deferred deletions are sent explicitly because processEvents() does not by itself carry them
    // all out.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

StepWindow *onlyWindow()
{
    const auto windows = stepWindows();
    return windows.size() == 1 ? windows.front() : nullptr;
}

void click(QWidget *widget)
{
    if (!widget)
        return;
    const QPoint centre = widget->rect().center();
    QTest::mousePress(widget, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, centre);
}

void chooseOption(StepWindow *window, int n)
{
    if (n < 1 || n > int(std::size(ControlName::optionButtons)))
        return;
    auto *option = control<QAbstractButton>(window, ControlName::optionButtons[n - 1]);
    if (!option)
        return;
    // Click the circle, as a user does.
    QStyleOptionButton opt;
    opt.initFrom(option);
    // The style knows where the circle lies within the option; the widget's own centre may fall on
    // the label or on empty space.
    const QRect circle = option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, option);
    QTest::mouseClick(option, Qt::LeftButton, {}, circle.center());
}

} // namespace KeyTesting
